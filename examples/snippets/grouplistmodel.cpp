/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

#include <QTreeView>

//! [groups of account]
QTreeView *Snippets::createGroupsOfAccount(const QString &userName, QWidget *parent)
{
    const UserInfo user = UserInfo::getUser(userName);
    // The account's groups start ticked; its primary group cannot be unticked.
    auto *model = new GroupListModel(user.primaryGroup().name(), user.groupNames(), parent);
    model->setFilter(GroupListModel::Ordinary);
    auto *view = new QTreeView(parent);
    view->setRootIsDecorated(false);
    view->setModel(model);
    // Later: model->selectedGroupNames(), the primary group first.
    return view;
}
//! [groups of account]
