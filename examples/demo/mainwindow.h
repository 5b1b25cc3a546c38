/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_MAINWINDOW_H
#define KELMOUSERSDEMO_MAINWINDOW_H

#include <QElapsedTimer>
#include <QMainWindow>

class AccountLoader;
class GroupListModel;
class GroupsTab;
class LimitsTab;
class NewAccountTab;
class PictureTab;
class QTabWidget;
class UserListModel;
class UsersTab;

namespace Ui
{
class MainWindow;
}

/**
 * The demo's window: a "Loading…" page while the accounts are read, then
 * one tab for accounts, groups, limits, the checks of a new account and
 * pictures. It reads only; nothing it shows is written anywhere.
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// @return whether the accounts have been loaded and the tabs are shown
    bool isLoaded() const;

    QTabWidget *tabWidget() const;
    UsersTab *usersTab() const;
    GroupsTab *groupsTab() const;
    LimitsTab *limitsTab() const;
    NewAccountTab *newAccountTab() const;
    PictureTab *pictureTab() const;

Q_SIGNALS:
    /// The tabs are shown; accounts and groups may be selected now.
    void loaded();

private:
    void addTabs();
    void showModels(UserListModel *users, GroupListModel *groups);

    Ui::MainWindow *ui;
    LimitsTab *m_limitsTab;
    UsersTab *m_usersTab;
    GroupsTab *m_groupsTab;
    NewAccountTab *m_newAccountTab;
    PictureTab *m_pictureTab;
    AccountLoader *m_loader;
    QElapsedTimer m_loadTimer;
};

#endif
