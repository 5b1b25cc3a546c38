/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_USERSTAB_H
#define KELMOUSERSDEMO_USERSTAB_H

#include <KelmoUsersQt/userinfo.h>

#include <QWidget>

class LimitsParser;
class LimitsTableModel;
class QModelIndex;
class QSortFilterProxyModel;
class UserListModel;

namespace Ui
{
class UsersTab;
}

/**
 * Every account behind a filter combo box and a search field; the record
 * of the current account, the limits that apply to it, and its groups as
 * GroupSelectDialog lets the person choose them.
 */
class UsersTab : public QWidget
{
    Q_OBJECT

public:
    /// @p limits must outlive the tab.
    explicit UsersTab(const LimitsParser *limits, QWidget *parent = nullptr);
    ~UsersTab() override;

    /**
     * Shows the rows of @p model, which the tab takes over. Call once, with a
     * model of this thread.
     */
    void setModel(UserListModel *model);

    /**
     * Makes the account @p name current, showing every account when the
     * filter hides it; with no such account, the first row shown.
     *
     * @return whether some account is current now
     */
    bool selectUser(const QString &name);

    /// @return the current account, or the empty record
    const UserInfo &currentUser() const;

Q_SIGNALS:
    /// A new account is current.
    void userSelected(const UserInfo &user);

private Q_SLOTS:
    void on_chooseGroupsButton_clicked();

private:
    void showUser(const QModelIndex &index);
    void addFilterItems();

    Ui::UsersTab *ui;
    UserListModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy;
    LimitsTableModel *m_limits;
    UserInfo m_user;
};

#endif
