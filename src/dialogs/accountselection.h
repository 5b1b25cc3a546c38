/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ACCOUNTSELECTION_H
#define KELMOUSERSQT_ACCOUNTSELECTION_H

#include <QDialog>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;

/**
 * What UserSelectDialog and GroupSelectDialog have in common: a filter combo
 * box that drives the model's filter, a search field that narrows the rows
 * by name through a proxy, and a tree view of that proxy.
 *
 * Nothing here holds state, so both exported dialogs keep their own layout;
 * each hands in its own widgets, model and filter values.
 */
namespace AccountSelection
{
/// The widgets of a selection form, whatever the form calls them.
struct Form {
    QComboBox *filterComboBox;
    QLineEdit *filterLineEdit;
    QTreeView *treeView;
};

/**
 * Puts @p proxy between @p model and the view, searching the name column
 * for the literal text of the search field, shows the combo box item of
 * @p currentFilter and then hands every change of the combo box's item to
 * @p setFilter, with @p dialog as the connections' context. Each item of the
 * combo box carries its filter value as int item data.
 */
void connectForm(QDialog *dialog,
                 const Form &form,
                 QAbstractItemModel *model,
                 QSortFilterProxyModel *proxy,
                 int currentFilter,
                 const std::function<void(int)> &setFilter);

/**
 * Keeps @p comboBox on the item of the model's filter, which @p filter
 * reads, after each reset of @p model: a tool may set the filter on the
 * model itself, and the combo box must not go on naming another one. The
 * item is chosen without its handler, since the model already shows it.
 */
void followFilter(QComboBox *comboBox, QAbstractItemModel *model, const std::function<int()> &filter);

/**
 * Makes the row of @p source, an index of the proxy's source model, the
 * current and only selected row of @p view and scrolls to it; an invalid
 * @p source leaves no row current.
 *
 * @return false, changing nothing, where @p source is valid but the proxy
 *         hides its row (the search text)
 */
bool makeCurrent(QTreeView *view, const QSortFilterProxyModel *proxy, const QModelIndex &source);

/**
 * Hands the text of @p filterLineEdit to @p lookUp once typing has paused
 * for a moment, rather than on every keystroke: an exact name that no row
 * has may name an account of a directory, which only a lookup of that one
 * name finds (sites switch the enumeration of a directory off), and each
 * lookup may cost a round trip to the directory. An empty text is no name
 * and is not handed on.
 */
void lookUpTypedNames(QDialog *dialog, QLineEdit *filterLineEdit, const std::function<void(const QString &)> &lookUp);

/**
 * Ends @p dialog as accepted, as a double-click on a row does, after storing
 * the name of @p record, if there is one, in @p activatedName.
 */
template<typename Record>
void activate(QDialog *dialog, const Record *record, QString &activatedName)
{
    if (record) {
        activatedName = record->name();
    }
    dialog->accept();
}
}

#endif // KELMOUSERSQT_ACCOUNTSELECTION_H
