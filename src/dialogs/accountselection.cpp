/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountselection.h"

#include "deferredlayout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>

namespace AccountSelection
{
namespace
{
// Item data that is no int, or no item at all, shows every account.
constexpr int allFilter = 0;

// Long enough to outlast the gap between two keystrokes of a name typed
// at a steady pace, short enough that the row comes as the typing stops.
constexpr int typingPauseMilliseconds = 400;

int currentFilterValue(const QComboBox *comboBox)
{
    bool isInt = false;
    const int filter = comboBox->currentData(Qt::UserRole).toInt(&isInt);
    return isInt ? filter : allFilter;
}
}

void connectForm(QDialog *dialog,
                 const Form &form,
                 QAbstractItemModel *model,
                 QSortFilterProxyModel *proxy,
                 int currentFilter,
                 const std::function<void(int)> &setFilter)
{
    proxy->setSourceModel(model);
    proxy->setFilterKeyColumn(0);
    form.treeView->setModel(proxy);
    // The header paints each section as selected or not by whether its
    // whole column is, which it works out from the flags of every selected
    // row: with all rows selected, each repaint of the header would ask them
    // all, three times. A selection of its own, which nothing selects, tells
    // it at the first row; the rows show theirs themselves.
    QHeaderView *header = form.treeView->header();
    header->setSelectionModel(new QItemSelectionModel(proxy, header));
    // A sorting view starts with the header's default, descending order;
    // names read top to bottom, as the model has them, are what people scan.
    form.treeView->sortByColumn(0, Qt::AscendingOrder);

    // Chosen before the handler is connected: the model already shows this filter.
    form.filterComboBox->setCurrentIndex(form.filterComboBox->findData(currentFilter, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

    QObject::connect(form.filterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog, [form, setFilter] {
        setFilter(currentFilterValue(form.filterComboBox));
        // A hidden view fits the column when it is shown.
        if (form.treeView->isVisible()) {
            form.treeView->resizeColumnToContents(0);
        }
        // A search typed for one filter would hide rows of the next one.
        form.filterLineEdit->clear();
    });
    QObject::connect(form.filterLineEdit, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);

    // The rows are laid out, and the name column fitted, when the view is shown.
    new DeferredLayout(form.treeView);
}

void followFilter(QComboBox *comboBox, QAbstractItemModel *model, const std::function<int()> &filter)
{
    QObject::connect(model, &QAbstractItemModel::modelReset, comboBox, [comboBox, filter] {
        const int index = comboBox->findData(filter(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index != -1 && index != comboBox->currentIndex()) {
            const QSignalBlocker blocker(comboBox);
            comboBox->setCurrentIndex(index);
        }
    });
}

bool makeCurrent(QTreeView *view, const QSortFilterProxyModel *proxy, const QModelIndex &source)
{
    if (!source.isValid()) {
        view->selectionModel()->clear();
        return true;
    }
    const QModelIndex row = proxy->mapFromSource(source);
    if (!row.isValid()) {
        return false;
    }
    view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(row);
    return true;
}

void lookUpTypedNames(QDialog *dialog, QLineEdit *filterLineEdit, const std::function<void(const QString &)> &lookUp)
{
    auto *pause = new QTimer(dialog);
    pause->setSingleShot(true);
    pause->setInterval(typingPauseMilliseconds);
    QObject::connect(filterLineEdit, &QLineEdit::textChanged, pause, [pause] {
        pause->start();
    });
    QObject::connect(pause, &QTimer::timeout, dialog, [filterLineEdit, lookUp] {
        const QString name = filterLineEdit->text();
        if (!name.isEmpty()) {
            lookUp(name);
        }
    });
}
}
