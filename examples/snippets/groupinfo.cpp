/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [groups of]
QStringList Snippets::ordinaryGroupsOf(const QString &userName)
{
    QStringList names;
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    for (const GroupInfo &group : groups) {
        // users() has the members that /etc/group lists and then the
        // accounts whose primary group this is.
        if (!group.isSystem() && group.users().contains(userName)) {
            names << group.name();
        }
    }
    return names;
}
//! [groups of]
