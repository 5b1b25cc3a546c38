/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userinfo.h>

#include "accountentry.h"
#include "accountfile.h"
#include "groupfileindex.h"
#include "localfiles.h"
#include "lookupsnapshot.h"
#include "nameserviceswitch.h"

#include <QtGlobal>

#include <stdlib.h>

#include <optional>

namespace
{
const char passwdPath[] = "/etc/passwd";
const char groupPath[] = "/etc/group";
const char adminGroupName[] = "kelmo-admin";
const int initialGroupCount = 16;

// The name of the group entry of @p gid, or nothing when it has none.
std::optional<QString> groupNameOf(gid_t gid)
{
    LookupSnapshot *snapshot = LookupSnapshot::current();
    if (snapshot) {
        if (const std::optional<QString> *known = snapshot->groupNameOf(gid)) {
            return *known;
        }
        if (const GroupFileIndex *groupFile = snapshot->groupFile()) {
            if (const QString *name = groupFile->nameOf(gid)) {
                return *name;
            }
        }
    }
    const AccountEntry<group> entry(gid);
    std::optional<QString> name;
    if (entry.get()) {
        name = QString::fromLatin1(entry.get()->gr_name);
    }
    if (snapshot) {
        snapshot->rememberGroupNameOf(gid, name);
    }
    return name;
}
}

UserInfo::UserInfo()
    : m_uid(0)
    , m_gid(0)
    , m_kelmoAdmin(false)
{
}

const QString &UserInfo::name() const
{
    return m_name;
}

const QString &UserInfo::gecos() const
{
    return m_gecos;
}

const QString &UserInfo::home() const
{
    return m_home;
}

const QString &UserInfo::shell() const
{
    return m_shell;
}

const QList<GroupInfo> &UserInfo::groups() const
{
    return m_groups;
}

const GroupInfo &UserInfo::primaryGroup() const
{
    return m_primaryGroup;
}

unsigned int UserInfo::uid() const
{
    return m_uid;
}

unsigned int UserInfo::gid() const
{
    return m_gid;
}

bool UserInfo::isSystem() const
{
    return m_uid <= 999 || m_uid == 65534;
}

bool UserInfo::isKelmoAdmin() const
{
    return m_kelmoAdmin;
}

bool UserInfo::isEmpty() const
{
    return m_name.isEmpty();
}

QStringList UserInfo::groupNames() const
{
    QStringList names;
    names.reserve(m_groups.size());
    for (const GroupInfo &group : m_groups) {
        names.append(group.name());
    }
    return names;
}

void UserInfo::reload()
{
    const AccountEntry<passwd> entry(m_name.toLatin1());
    // An account that has gone keeps its last known record: nothing may be
    // read from an entry that does not exist.
    if (entry.get()) {
        readEntry(entry.get());
    }
}

void UserInfo::readEntry(passwd *entry)
{
    m_uid = entry->pw_uid;
    m_gid = entry->pw_gid;
    const QString primaryGroupName = groupNameOf(entry->pw_gid).value_or(QString());
    m_gecos = QString::fromUtf8(entry->pw_gecos);
    m_home = QString::fromLatin1(entry->pw_dir);
    m_shell = QString::fromLatin1(entry->pw_shell);
    m_groups = getUserGroups(entry);

    // The entry may come from the caller's own fgetpwent() or getpwent()
    // walk, whose buffer libc reuses, and the caller may go on with the walk
    // before the lookups below end; it is not read from here on.
    m_primaryGroup = GroupInfo::getGroup(primaryGroupName);
    const GroupInfo adminGroup = GroupInfo::getGroup(QString::fromLatin1(adminGroupName));
    m_kelmoAdmin = !adminGroup.isEmpty() && m_groups.contains(adminGroup);
}

UserInfo UserInfo::getUser(passwd *entry)
{
    UserInfo record;
    if (entry) {
        record.m_name = QString::fromLatin1(entry->pw_name);
        record.readEntry(entry);
    }
    return record;
}

UserInfo UserInfo::getUser(const QString &name)
{
    const AccountEntry<passwd> entry(name.toLatin1());
    return getUser(entry.get());
}

UserInfo UserInfo::getUser(unsigned int uid)
{
    const AccountEntry<passwd> entry(uid);
    return getUser(entry.get());
}

QList<UserInfo> UserInfo::getUsers()
{
    QList<UserInfo> users;
    AccountFile<passwd> file(passwdPath);
    if (!file.isOpen()) {
        qWarning("UserInfo: unable to open %s", passwdPath);
        return users;
    }
    // One snapshot of the group lookups for all records: each group is then
    // built once, from one read of the primary-group table, and every record
    // shares its member list.
    LookupSnapshot snapshot;
    // Most machines give every account a group of its own, which each
    // record looks up by GID and by name: one read of the group file then
    // answers what would take two scans of it per account.
    if (NameServiceSwitch::groupsFromFilesFirst()) {
        snapshot.setGroupFile(GroupFileIndex::read(groupPath));
    }
    while (passwd *entry = file.next()) {
        users.append(getUser(entry));
    }
    return users;
}

QList<GroupInfo> UserInfo::getUserGroups(passwd *entry)
{
    QList<GroupInfo> groups;
    if (!entry) {
        return groups;
    }

    int count = initialGroupCount;
    auto *gids = static_cast<gid_t *>(malloc(count * sizeof(gid_t)));
    if (!gids) {
        return groups;
    }
    int capacity = count;
    // On -1 getgrouplist() has stored the number it needs in count.
    while (getgrouplist(entry->pw_name, entry->pw_gid, gids, &count) == -1) {
        if (count <= capacity) {
            // Not a request for more room: give up rather than loop forever.
            free(gids);
            return groups;
        }
        auto *larger = static_cast<gid_t *>(realloc(gids, count * sizeof(gid_t)));
        if (!larger) {
            free(gids);
            return groups;
        }
        gids = larger;
        capacity = count;
    }

    groups.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> name = groupNameOf(gids[i]);
        if (name) {
            groups.append(GroupInfo::getGroup(*name));
        }
    }
    free(gids);
    return groups;
}

bool UserInfo::isLocal() const
{
    return !isEmpty() && LocalFiles::holdsUser(m_name, m_uid);
}
