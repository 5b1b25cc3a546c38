/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>

#include "accountselection.h"
#include "ui_groupselectdialog.h"

#include <KLocalizedString>

#include <QSortFilterProxyModel>
#include <QTreeView>

// Lets the user pick groups from a filterable list, where the answer comes either from the model's
// selected names or, in single-selection mode, from the view's current row. The tree view works on
// a proxy over the GroupListModel, so an index taken from the view is mapped back to the model
// before a group is read from it. The model and the proxy have to exist before the form is wired
// up, because the wiring takes both pointers and the model's present filter.
GroupSelectDialog::GroupSelectDialog(const QString &primaryGroupName, const QStringList &selectedNames, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::GroupSelectDialog)
    , m_model(nullptr)
    , m_proxyModel(nullptr)
    , m_singleSelectionMode(false)
{
    ui->setupUi(this);

    // The enum value travels with the entry as its item data, so the translated label is free to
    // change.
    ui->groupFilterComboBox->addItem(i18nc("filter", "All"), GroupListModel::All);
    ui->groupFilterComboBox->addItem(i18nc("filter", "Ordinary"), GroupListModel::Ordinary);
    ui->groupFilterComboBox->addItem(i18nc("filter", "System"), GroupListModel::System);
    ui->groupFilterComboBox->addItem(i18nc("filter", "Selected"), GroupListModel::Selected);
    ui->groupFilterComboBox->addItem(i18nc("filter", "Unselected"), GroupListModel::Unselected);

    m_model = new GroupListModel(primaryGroupName, selectedNames, this);
    m_proxyModel = new QSortFilterProxyModel(this);
    AccountSelection::connectForm(this,
                                  {ui->groupFilterComboBox, ui->filterLineEdit, ui->groupsTreeView},
                                  m_model,
                                  m_proxyModel,
                                  m_model->filter(),
                                  [this](int filter) {
                                      m_model->setFilter(GroupListModel::Filter(filter));
                                  });
    AccountSelection::followFilter(ui->groupFilterComboBox, m_model, [this] {
        return int(m_model->filter());
    });
    AccountSelection::lookUpTypedNames(this, ui->filterLineEdit, [this](const QString &name) {
        m_model->findOrAddGroup(name);
    });
}

GroupSelectDialog::GroupSelectDialog(QWidget *parent)
    : GroupSelectDialog(QString(), QStringList(), parent)
{
}

GroupSelectDialog::~GroupSelectDialog()
{
    // Frees the plain struct of widget pointers; the widgets themselves belong to the dialog and
    // go with it.
    delete ui;
}

void GroupSelectDialog::setSingleSelectionMode(bool singleSelectionMode)
{
    m_singleSelectionMode = singleSelectionMode;
    // The flag is inverted: with a single selection the current row is the answer, so the model's
    // own selecting is turned off.
    m_model->setSelectable(!singleSelectionMode);
}

bool GroupSelectDialog::singleSelectionMode() const
{
    return m_singleSelectionMode;
}

QString GroupSelectDialog::activatedGroupName() const
{
    return m_activatedGroupName;
}

QString GroupSelectDialog::selectedGroupName() const
{
    // With no current row the mapped index is invalid, and a null group gives a null name.
    if (m_singleSelectionMode) {
        const QModelIndex current = m_proxyModel->mapToSource(ui->groupsTreeView->currentIndex());
        const GroupInfo *group = m_model->group(current);
        return group ? group->name() : QString();
    }
    // value(0) gives a null string for an empty list, where first() would need at least one name;
    // of "audio" and "video" it returns "audio".
    return m_model->selectedGroupNames().value(0);
}

QStringList GroupSelectDialog::selectedGroupNames() const
{
    return m_model->selectedGroupNames();
}

void GroupSelectDialog::on_groupsTreeView_doubleClicked(const QModelIndex &index)
{
    AccountSelection::activate(this, m_model->group(m_proxyModel->mapToSource(index)), m_activatedGroupName);
}

GroupListModel *GroupSelectDialog::model() const
{
    return m_model;
}

QTreeView *GroupSelectDialog::view() const
{
    return ui->groupsTreeView;
}

QString GroupSelectDialog::currentGroupName() const
{
    // Reads the current row whatever the selection mode, unlike selectedGroupName().
    const GroupInfo *record = m_model->group(m_proxyModel->mapToSource(ui->groupsTreeView->currentIndex()));
    return record ? record->name() : QString();
}

bool GroupSelectDialog::setCurrentGroupName(const QString &name)
{
    // An empty name skips the lookup and passes an invalid index, so it is not treated as an
    // unknown group.
    if (name.isEmpty()) {
        return AccountSelection::makeCurrent(ui->groupsTreeView, m_proxyModel, QModelIndex());
    }
    const QModelIndex source = m_model->findGroup(name);
    // An unknown name returns false before makeCurrent() is reached, which leaves the view's
    // current row to stand.
    return source.isValid() && AccountSelection::makeCurrent(ui->groupsTreeView, m_proxyModel, source);
}
