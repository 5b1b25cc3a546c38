/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "groupstab.h"

#include "accountlistwiring.h"
#include "limitstablemodel.h"
#include "ui_groupstab.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include <KLocalizedString>

#include <QApplication>
#include <QSortFilterProxyModel>

// Ties a filtered list of groups to a pane with the current group's record. The row handed to
// showGroup() is copied into m_group, which fills the labels, feeds the limits model, goes out
// with groupSelected() and seeds the member dialog. setModel() has to come first: until then
// selectGroup() only returns false.
GroupsTab::GroupsTab(const LimitsParser *limits, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::GroupsTab)
    , m_proxy(new QSortFilterProxyModel(this))
    , m_limits(new LimitsTableModel(limits, this))
{
    ui->setupUi(this);
    addFilterItems();
}

GroupsTab::~GroupsTab()
{
    // The generated struct only holds pointers; the widgets are children of the tab and go with
    // it.
    delete ui;
}

void GroupsTab::addFilterItems()
{
    // The enumerator travels as item data, independent of the translated label.
    ui->groupFilterComboBox->addItem(i18nc("filter", "All"), GroupListModel::All);
    ui->groupFilterComboBox->addItem(i18nc("filter", "Ordinary"), GroupListModel::Ordinary);
    ui->groupFilterComboBox->addItem(i18nc("filter", "System"), GroupListModel::System);
}

void GroupsTab::setModel(GroupListModel *model)
{
    m_model = model;
    // Takes ownership; the model must already live in this tab's thread, since Qt refuses a parent
    // from another one.
    m_model->setParent(this);
    AccountListWiring::connect(
        {ui->groupFilterComboBox, ui->filterLineEdit, ui->groupsTreeView},
        m_model,
        m_proxy,
        m_model->filter(),
        [this](int filter) {
            m_model->setFilter(GroupListModel::Filter(filter));
        },
        [this](const QModelIndex &index) {
            showGroup(index);
        });
}

bool GroupsTab::selectGroup(const QString &name)
{
    if (!m_model) {
        return false;
    }
    // Two cases widen the filter: a named group that the model does not find as filtered now, and
    // a list with no rows at all. An empty name skips the first test, so a list with rows keeps
    // its filter.
    if ((!name.isEmpty() && !m_model->findGroup(name).isValid()) || m_proxy->rowCount() == 0) {
        AccountListWiring::chooseFilter(ui->groupFilterComboBox, GroupListModel::All);
    }
    // The name is looked up again because the index found before a filter change may no longer be
    // valid.
    return AccountListWiring::makeCurrent({ui->groupFilterComboBox, ui->filterLineEdit, ui->groupsTreeView},
                                          m_proxy,
                                          m_model->findGroup(name),
                                          [this](const QModelIndex &index) {
                                              showGroup(index);
                                          });
}

const GroupInfo &GroupsTab::currentGroup() const
{
    return m_group;
}

void GroupsTab::showGroup(const QModelIndex &index)
{
    const GroupInfo *group = m_model->group(index);
    // A copy: the model's pointer dies with the next change of its rows.
    m_group = group ? *group : GroupInfo();
    // No group means no members to choose, and the names chosen for the previous group must not
    // stay beside another one.
    ui->chooseMembersButton->setEnabled(group != nullptr);
    ui->chosenMembersLabel->clear();
    if (!group) {
        // This path ends without groupSelected(), so listeners keep the last real group.
        AccountListWiring::clearValues(ui->recordGroupBox);
        return;
    }
    // Must precede appliedValueTexts() below, which reads the values this call stores.
    m_limits->setGroup(m_group);
    ui->nameLabel->setText(m_group.name());
    ui->gidLabel->setText(QString::number(m_group.gid()));
    ui->systemLabel->setText(m_group.isSystem() ? i18nc("a group property holds", "yes") : i18nc("a group property does not hold", "no"));
    ui->membersLabel->setText(AccountListWiring::joinedNames(m_group.users()));
    ui->limitsLabel->setText(AccountListWiring::joinedNames(m_limits->appliedValueTexts()));
    Q_EMIT groupSelected(m_group);
}

void GroupsTab::on_chooseMembersButton_clicked()
{
    // The dialog reads every account on this thread as it is built, which
    // takes a while on a machine with many of them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UserSelectDialog dialog(m_group, m_group.users(), this);
    // Restored before exec(), or the wait cursor would stay over the open dialog.
    QApplication::restoreOverrideCursor();
    if (dialog.exec() == QDialog::Accepted) {
        // The choice is only displayed; m_group keeps its members, and cancelling leaves the label
        // as it was.
        ui->chosenMembersLabel->setText(AccountListWiring::joinedNames(dialog.selectedUserNames()));
    }
}
