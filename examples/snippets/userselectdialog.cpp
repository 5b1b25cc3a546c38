/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [members]
QStringList Snippets::chooseMembers(const QString &groupName, const QStringList &currentMembers, QWidget *parent)
{
    UserSelectDialog dialog(GroupInfo::getGroup(groupName), currentMembers, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return currentMembers;
    }
    return dialog.selectedUserNames(); // in name order; the tool writes the group itself
}
//! [members]

//! [model]
QStringList Snippets::chooseMembersAmongAll(const QString &groupName, const QString &newMember, QWidget *parent)
{
    const GroupInfo group = GroupInfo::getGroup(groupName);
    UserSelectDialog dialog(group, group.users(), parent);
    UserListModel *model = dialog.model();
    model->setFilter(UserListModel::All); // system accounts too; the combo box follows
    model->setSelectedUserName(newMember, true); // ticked in advance, as if clicked
    if (dialog.exec() != QDialog::Accepted) {
        return group.users();
    }
    return dialog.selectedUserNames();
}
//! [model]

//! [current]
QString Snippets::chooseOwner(const QString &currentOwner, QWidget *parent)
{
    UserSelectDialog dialog(parent);
    dialog.setSingleSelectionMode(true);
    if (!dialog.setCurrentUserName(currentOwner)) {
        // Hidden by the "Ordinary" filter (root, a service account), or no account.
        dialog.model()->setFilter(UserListModel::All);
        dialog.setCurrentUserName(currentOwner);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return currentOwner;
    }
    return dialog.selectedUserName(); // the current row, whether the tool or a click made it so
}
//! [current]
