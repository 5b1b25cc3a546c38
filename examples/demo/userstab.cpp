/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "userstab.h"

#include "accountlistwiring.h"
#include "limitstablemodel.h"
#include "ui_userstab.h"

#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userlistmodel.h>

#include <KLocalizedString>

#include <QApplication>
#include <QSortFilterProxyModel>

namespace
{
QString yesNo(bool value)
{
    return value ? i18nc("an account property holds", "yes") : i18nc("an account property does not hold", "no");
}
}

UsersTab::UsersTab(const LimitsParser *limits, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::UsersTab)
    , m_proxy(new QSortFilterProxyModel(this))
    , m_limits(new LimitsTableModel(limits, this))
{
    ui->setupUi(this);
    addFilterItems();
}

UsersTab::~UsersTab()
{
    delete ui;
}

void UsersTab::addFilterItems()
{
    // The library's own filter names, so that one translation serves both.
    ui->userFilterComboBox->addItem(i18nc("filter", "All"), UserListModel::All);
    ui->userFilterComboBox->addItem(i18nc("filter", "Ordinary"), UserListModel::Ordinary);
    ui->userFilterComboBox->addItem(i18nc("filter", "System"), UserListModel::System);
    ui->userFilterComboBox->addItem(i18nc("filter", "Administrators"), UserListModel::Administrators);
}

void UsersTab::setModel(UserListModel *model)
{
    m_model = model;
    m_model->setParent(this);
    AccountListWiring::connect(
        {ui->userFilterComboBox, ui->filterLineEdit, ui->usersTreeView},
        m_model,
        m_proxy,
        m_model->filter(),
        [this](int filter) {
            m_model->setFilter(UserListModel::Filter(filter));
        },
        [this](const QModelIndex &index) {
            showUser(index);
        });
}

bool UsersTab::selectUser(const QString &name)
{
    if (!m_model) {
        return false;
    }
    if ((!name.isEmpty() && !m_model->findUser(name).isValid()) || m_proxy->rowCount() == 0) {
        AccountListWiring::chooseFilter(ui->userFilterComboBox, UserListModel::All);
    }
    return AccountListWiring::makeCurrent({ui->userFilterComboBox, ui->filterLineEdit, ui->usersTreeView},
                                          m_proxy,
                                          m_model->findUser(name),
                                          [this](const QModelIndex &index) {
                                              showUser(index);
                                          });
}

const UserInfo &UsersTab::currentUser() const
{
    return m_user;
}

void UsersTab::showUser(const QModelIndex &index)
{
    const UserInfo *user = m_model->user(index);
    // A copy: the model's pointer dies with the next change of its rows.
    m_user = user ? *user : UserInfo();
    ui->chooseGroupsButton->setEnabled(user != nullptr);
    ui->chosenGroupsLabel->clear();
    if (!user) {
        AccountListWiring::clearValues(ui->recordGroupBox);
        return;
    }
    m_limits->setUser(m_user);
    ui->nameLabel->setText(m_user.name());
    ui->gecosLabel->setText(m_user.gecos());
    ui->homeLabel->setText(m_user.home());
    ui->shellLabel->setText(m_user.shell());
    // A GID without a group entry is shown as the bare number.
    const QString gid = QString::number(m_user.gid());
    const QString primaryGroup = m_user.primaryGroup().name();
    ui->primaryGroupLabel->setText(primaryGroup.isEmpty() ? gid : i18nc("group name and GID", "%1 (%2)", primaryGroup, gid));
    ui->groupsLabel->setText(AccountListWiring::joinedNames(m_user.groupNames()));
    ui->systemLabel->setText(yesNo(m_user.isSystem()));
    ui->administratorLabel->setText(yesNo(m_user.isKelmoAdmin()));
    ui->limitsLabel->setText(AccountListWiring::joinedNames(m_limits->appliedValueTexts()));
    Q_EMIT userSelected(m_user);
}

void UsersTab::on_chooseGroupsButton_clicked()
{
    // The dialog reads every group on this thread as it is built, which
    // takes a while on a machine with many of them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The primary group cannot be dropped: it is the account's own GID.
    GroupSelectDialog dialog(m_user.primaryGroup().name(), m_user.groupNames(), this);
    QApplication::restoreOverrideCursor();
    if (dialog.exec() == QDialog::Accepted) {
        ui->chosenGroupsLabel->setText(AccountListWiring::joinedNames(dialog.selectedGroupNames()));
    }
}
