/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_ACCOUNTLISTWIRING_H
#define KELMOUSERSDEMO_ACCOUNTLISTWIRING_H

#include <QString>

#include <functional>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;
class QWidget;

/**
 * What the account and the group tab do alike: a filter combo box that
 * drives the model's own filter, a search field that narrows the rows by
 * name through a proxy, and a sortable tree view of that proxy.
 */
namespace AccountListWiring
{
struct Widgets {
    QComboBox *filterComboBox;
    QLineEdit *searchLineEdit;
    QTreeView *treeView;
};

/**
 * Puts @p proxy between @p model and the view, shows the combo box item
 * whose data is @p currentFilter, and hands each later choice to
 * @p setFilter. @p onCurrent hears of every new current row, as a
 * @p model index.
 */
void connect(const Widgets &widgets,
             QAbstractItemModel *model,
             QSortFilterProxyModel *proxy,
             int currentFilter,
             const std::function<void(int)> &setFilter,
             const std::function<void(const QModelIndex &)> &onCurrent);

/**
 * Makes the row of @p sourceIndex current. When that is invalid, the first
 * row shown is made current instead, if there is one. @p onCurrent hears
 * of that row also when it was current already.
 *
 * @return whether some row is current now
 */
bool makeCurrent(const Widgets &widgets,
                 QSortFilterProxyModel *proxy,
                 const QModelIndex &sourceIndex,
                 const std::function<void(const QModelIndex &)> &onCurrent);

/// Selects the combo box item whose data is @p filter, as a person would.
void chooseFilter(QComboBox *comboBox, int filter);

/// Empties the value labels of a record form, those named "...Label".
void clearValues(QWidget *form);

/// @return @p names joined for display, or "none" for no names
QString joinedNames(const QStringList &names);
}

#endif
