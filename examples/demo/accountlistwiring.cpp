/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountlistwiring.h"

#include <KLocalizedString>

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace AccountListWiring
{
namespace
{
// Joins a filter combo box, a search field and a tree view to an account model through a sorting
// proxy. connect() sets up the chain once; afterwards a chosen filter goes to the model's own
// filter, typed text to the proxy, and a new current row back to the caller as a source index.
// makeCurrent() and chooseFilter() rely on those connections to pass their changes on. Filters are
// found by the item's data, not its position, and an unknown one gives -1.
int findFilter(const QComboBox *comboBox, int filter)
{
    return comboBox->findData(filter, Qt::UserRole, Qt::MatchExactly);
}
}

void connect(const Widgets &widgets,
             QAbstractItemModel *model,
             QSortFilterProxyModel *proxy,
             int currentFilter,
             const std::function<void(int)> &setFilter,
             const std::function<void(const QModelIndex &)> &onCurrent)
{
    proxy->setSourceModel(model);
    proxy->setFilterKeyColumn(0);
    // Must come before the connection to selectionModel() below, because setModel() gives the view
    // a new selection model.
    widgets.treeView->setModel(proxy);
    widgets.treeView->setSortingEnabled(true);
    widgets.treeView->sortByColumn(0, Qt::AscendingOrder);
    widgets.treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // Shown before the handler is connected: the model already filters so.
    widgets.filterComboBox->setCurrentIndex(findFilter(widgets.filterComboBox, currentFilter));
    // The proxy is the context object, so the connection ends with it. The widgets and the
    // function are captured by value, since the references passed in may not outlive this call.
    QObject::connect(widgets.filterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), proxy, [widgets, setFilter] {
        setFilter(widgets.filterComboBox->currentData().toInt());
        // A search typed for one filter would hide rows of the next one.
        widgets.searchLineEdit->clear();
    });
    // The text is taken literally: a "." finds a dot and not any character.
    QObject::connect(widgets.searchLineEdit, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);
    QObject::connect(widgets.treeView->selectionModel(), &QItemSelectionModel::currentRowChanged, proxy, [proxy, onCurrent](const QModelIndex &current) {
        onCurrent(proxy->mapToSource(current));
    });
}

bool makeCurrent(const Widgets &widgets,
                 QSortFilterProxyModel *proxy,
                 const QModelIndex &sourceIndex,
                 const std::function<void(const QModelIndex &)> &onCurrent)
{
    // Also invalid when the filter or the search hides the row, so a hidden row falls back to the
    // first one shown as well.
    QModelIndex index = proxy->mapFromSource(sourceIndex);
    if (!index.isValid()) {
        index = proxy->index(0, 0);
    }
    if (!index.isValid()) {
        return false;
    }
    if (index == widgets.treeView->currentIndex()) {
        // The view has no change to report, but the other tabs may show
        // another record meanwhile: this one is wanted again.
        onCurrent(proxy->mapToSource(index));
        return true;
    }
    // onCurrent is not called here: it hears of the row through the currentRowChanged connection
    // made in connect().
    widgets.treeView->setCurrentIndex(index);
    widgets.treeView->scrollTo(index);
    return true;
}

// Works through the handler from connect(), so the search is cleared too. Choosing the filter
// already shown emits no signal and changes nothing.
void chooseFilter(QComboBox *comboBox, int filter)
{
    comboBox->setCurrentIndex(findFilter(comboBox, filter));
}

void clearValues(QWidget *form)
{
    // Searches nested widgets too. The pattern is tied to the end of the object name, so
    // "uidLabel" is emptied and "labelUid" is not; captions that should stay need another ending.
    const QList<QLabel *> labels = form->findChildren<QLabel *>(QRegularExpression(QStringLiteral("Label$")));
    for (QLabel *label : labels) {
        label->clear();
    }
}

QString joinedNames(const QStringList &names)
{
    return names.isEmpty() ? i18nc("no names in a list", "none") : names.join(QStringLiteral(", "));
}
}
