/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "mainwindow.h"

#include "accountloader.h"
#include "groupstab.h"
#include "limitstab.h"
#include "newaccounttab.h"
#include "picturetab.h"
#include "ui_mainwindow.h"
#include "userstab.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>

#include <KLocalizedString>

#include <QStatusBar>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , m_limitsTab(new LimitsTab)
    , m_usersTab(new UsersTab(&m_limitsTab->limits()))
    , m_groupsTab(new GroupsTab(&m_limitsTab->limits()))
    , m_newAccountTab(new NewAccountTab)
    , m_pictureTab(new PictureTab)
    , m_loader(new AccountLoader(this))
{
    ui->setupUi(this);
    addTabs();
    m_limitsTab->reload();

    connect(m_usersTab, &UsersTab::userSelected, m_limitsTab, &LimitsTab::showUser);
    connect(m_groupsTab, &GroupsTab::groupSelected, m_limitsTab, &LimitsTab::showGroup);
    connect(m_usersTab, &UsersTab::userSelected, m_pictureTab, [this](const UserInfo &user) {
        m_pictureTab->setAccountName(user.name());
    });
    connect(m_loader, &AccountLoader::loaded, this, &MainWindow::showModels);

    // Every widget is built before the loader starts, and the page shown
    // while it runs has no icons in it: see AccountLoader. Even the tabs
    // that need no account stay hidden: the file dialog of the picture tab
    // is the platform's, and nothing promises that it leaves Qt's icon
    // cache alone.
    ui->stackedWidget->setCurrentWidget(ui->loadingPage);
    m_loadTimer.start();
    m_loader->start();
}

MainWindow::~MainWindow()
{
    delete ui;
}

bool MainWindow::isLoaded() const
{
    return ui->stackedWidget->currentWidget() == ui->tabsPage;
}

QTabWidget *MainWindow::tabWidget() const
{
    return ui->tabWidget;
}

UsersTab *MainWindow::usersTab() const
{
    return m_usersTab;
}

GroupsTab *MainWindow::groupsTab() const
{
    return m_groupsTab;
}

LimitsTab *MainWindow::limitsTab() const
{
    return m_limitsTab;
}

NewAccountTab *MainWindow::newAccountTab() const
{
    return m_newAccountTab;
}

PictureTab *MainWindow::pictureTab() const
{
    return m_pictureTab;
}

void MainWindow::addTabs()
{
    // The object names name the pictures of --screenshots.
    m_usersTab->setObjectName(QStringLiteral("users"));
    m_groupsTab->setObjectName(QStringLiteral("groups"));
    m_limitsTab->setObjectName(QStringLiteral("limits"));
    m_newAccountTab->setObjectName(QStringLiteral("new-account"));
    m_pictureTab->setObjectName(QStringLiteral("picture"));
    ui->tabWidget->addTab(m_usersTab, i18nc("@title:tab", "Users"));
    ui->tabWidget->addTab(m_groupsTab, i18nc("@title:tab", "Groups"));
    ui->tabWidget->addTab(m_limitsTab, i18nc("@title:tab", "Limits"));
    ui->tabWidget->addTab(m_newAccountTab, i18nc("@title:tab", "New account check"));
    ui->tabWidget->addTab(m_pictureTab, i18nc("@title:tab", "Picture"));
}

void MainWindow::showModels(UserListModel *users, GroupListModel *groups)
{
    const qint64 elapsed = m_loadTimer.elapsed();
    // The worker has ended and the models are this thread's: views may
    // show them now.
    m_usersTab->setModel(users);
    m_groupsTab->setModel(groups);
    ui->stackedWidget->setCurrentWidget(ui->tabsPage);
    // Something in every tab from the start; the group first, so that the
    // limits tab shows the account.
    m_groupsTab->selectGroup(QString());
    m_usersTab->selectUser(QString());
    statusBar()->showMessage(i18nc("@info:status", "Accounts and groups read in %1 ms", elapsed));
    Q_EMIT loaded();
}
