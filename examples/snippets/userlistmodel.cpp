/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

#include <QTreeView>

//! [view]
QTreeView *Snippets::createAccountList(QWidget *parent)
{
    auto *model = new UserListModel(parent);
    model->setSelectable(true); // a check box before each name
    model->setFilter(UserListModel::All); // system accounts too, not only ordinary ones
    auto *view = new QTreeView(parent);
    view->setRootIsDecorated(false);
    view->setModel(model);
    // Later: model->selectedUserNames(), the ticked accounts in name order.
    return view;
}
//! [view]
