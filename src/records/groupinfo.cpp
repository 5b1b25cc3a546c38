/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/groupinfo.h>

#include "accountentry.h"
#include "accountfile.h"
#include "groupfileindex.h"
#include "localfiles.h"
#include "lookupsnapshot.h"

#include <QtGlobal>

namespace
{
const char passwdPath[] = "/etc/passwd";
const char groupPath[] = "/etc/group";

void warnNoGroupNamed(const QString &name)
{
    qWarning("GroupInfo: unable to find group entry by name: %s", name.toLocal8Bit().constData());
}

// The group named @p name with its explicit members: from the snapshot's
// index of the group file when it holds the name, else from libc.
std::optional<GroupInfo> findGroupNamed(const LookupSnapshot *snapshot, const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    if (snapshot && snapshot->groupFile()) {
        if (const GroupInfo *indexed = snapshot->groupFile()->groupNamed(bytes)) {
            return *indexed;
        }
    }
    const AccountEntry<group> entry(bytes);
    if (!entry.get()) {
        return std::nullopt;
    }
    return GroupInfo::getGroup(entry.get());
}
}

GroupInfo::GroupInfo()
    : m_gid(0)
{
}

const QString &GroupInfo::name() const
{
    return m_name;
}

unsigned int GroupInfo::gid() const
{
    return m_gid;
}

const QStringList &GroupInfo::users() const
{
    return m_users;
}

bool GroupInfo::isEmpty() const
{
    return m_name.isEmpty();
}

bool GroupInfo::isSystem() const
{
    return m_gid <= 999 || m_gid == 65534;
}

bool GroupInfo::isPrimaryOf(const QString &userName) const
{
    if (isEmpty()) {
        return false;
    }
    const AccountEntry<passwd> account(userName.toLatin1());
    return account.get() && account.get()->pw_gid == m_gid;
}

bool GroupInfo::operator==(const GroupInfo &other) const
{
    return m_name == other.m_name && m_gid == other.m_gid && m_users == other.m_users;
}

bool GroupInfo::operator!=(const GroupInfo &other) const
{
    return !(*this == other);
}

void GroupInfo::reload()
{
    const GroupInfo fresh = getGroup(m_name);
    m_gid = fresh.m_gid;
    m_users = fresh.m_users;
}

GroupInfo GroupInfo::getGroup(group *entry)
{
    GroupInfo record;
    if (!entry) {
        return record;
    }
    record.m_name = QString::fromLatin1(entry->gr_name);
    record.m_gid = entry->gr_gid;
    if (entry->gr_mem) {
        for (char **member = entry->gr_mem; *member; ++member) {
            record.m_users.append(QString::fromLatin1(*member));
        }
    }
    return record;
}

void GroupInfo::addPrimaryMembers(const QHash<unsigned int, QStringList> &primaryGroups)
{
    m_users += primaryGroups.value(m_gid);
    m_users.removeDuplicates();
}

GroupInfo GroupInfo::getGroup(const QString &name)
{
    LookupSnapshot *snapshot = LookupSnapshot::current();
    if (snapshot) {
        if (const std::optional<GroupInfo> *known = snapshot->groupNamed(name)) {
            if (!*known) {
                warnNoGroupNamed(name);
                return GroupInfo();
            }
            return **known;
        }
    }

    std::optional<GroupInfo> record = findGroupNamed(snapshot, name);
    if (!record) {
        warnNoGroupNamed(name);
        if (snapshot) {
            snapshot->rememberGroupNamed(name, std::nullopt);
        }
        return GroupInfo();
    }
    record->addPrimaryMembers(getPrimaryGroups());
    // Without the primary-group table the record lacks its primary members,
    // and the next lookup must try "/etc/passwd" (and warn) again.
    if (snapshot && snapshot->primaryGroups()) {
        snapshot->rememberGroupNamed(name, *record);
    }
    return *record;
}

GroupInfo GroupInfo::getGroup(unsigned int gid)
{
    const AccountEntry<group> entry(gid);
    if (!entry.get()) {
        qWarning("GroupInfo: unable to find group entry by gid: %u", gid);
        return GroupInfo();
    }
    GroupInfo record = getGroup(entry.get());
    record.addPrimaryMembers(getPrimaryGroups());
    return record;
}

QList<GroupInfo> GroupInfo::getGroups()
{
    QList<GroupInfo> groups;
    AccountFile<group> file(groupPath);
    if (!file.isOpen()) {
        qWarning("GroupInfo: unable to open %s", groupPath);
        return groups;
    }
    const QHash<unsigned int, QStringList> primaryGroups = getPrimaryGroups();
    while (group *entry = file.next()) {
        GroupInfo record = getGroup(entry);
        record.addPrimaryMembers(primaryGroups);
        groups.append(record);
    }
    return groups;
}

QHash<unsigned int, QStringList> GroupInfo::getPrimaryGroups()
{
    LookupSnapshot *snapshot = LookupSnapshot::current();
    if (snapshot && snapshot->primaryGroups()) {
        return *snapshot->primaryGroups();
    }

    QHash<unsigned int, QStringList> primaryGroups;
    AccountFile<passwd> file(passwdPath);
    if (!file.isOpen()) {
        qWarning("GroupInfo: unable to open %s", passwdPath);
        return primaryGroups;
    }
    while (const passwd *entry = file.next()) {
        primaryGroups[entry->pw_gid].append(QString::fromLatin1(entry->pw_name));
    }
    if (snapshot) {
        snapshot->rememberPrimaryGroups(primaryGroups);
    }
    return primaryGroups;
}

bool GroupInfo::isLocal() const
{
    return !isEmpty() && LocalFiles::holdsGroup(m_name, m_gid);
}
