/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "othersources.h"

#include "accountentry.h"
#include "lookupsnapshot.h"

QList<UserInfo> OtherSources::users(const QStringList &names)
{
    QList<UserInfo> users;
    if (names.isEmpty()) {
        return users;
    }
    // A directory group's members mostly share their groups.
    LookupSnapshot snapshot;
    for (const QString &name : names) {
        if (name.isEmpty()) {
            continue;
        }
        UserInfo user = UserInfo::getUser(name);
        // A source that folds case answers for another spelling; that
        // record belongs to its own name, not to this one.
        if (!user.isEmpty() && user.name() == name && !user.isLocal()) {
            users.append(user);
        }
    }
    return users;
}

QList<GroupInfo> OtherSources::groups(const QStringList &names)
{
    QList<GroupInfo> groups;
    if (names.isEmpty()) {
        return groups;
    }
    LookupSnapshot snapshot;
    for (const QString &name : names) {
        if (name.isEmpty()) {
            continue;
        }
        // Built from the one entry rather than through getGroup(), which
        // would ask again, and warn about every name that no source knows.
        const AccountEntry<group> entry(name.toLatin1());
        if (!entry.get()) {
            continue;
        }
        GroupInfo record = GroupInfo::getGroup(entry.get());
        if (record.name() != name || record.isLocal()) {
            continue;
        }
        record.addPrimaryMembers(GroupInfo::getPrimaryGroups());
        groups.append(record);
    }
    return groups;
}
