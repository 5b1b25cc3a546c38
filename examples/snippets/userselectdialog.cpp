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
