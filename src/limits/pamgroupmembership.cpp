/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamgroupmembership.h"

#include <QVarLengthArray>

#include <cerrno>
#include <cstring>
#include <grp.h>

namespace
{
struct GroupRecord {
    bool found = false;
    gid_t gid = 0;
    QList<QByteArray> members;
};

GroupRecord toRecord(const group *entry)
{
    GroupRecord record;
    record.found = true;
    record.gid = entry->gr_gid;
    for (char **member = entry->gr_mem; member && *member; ++member) {
        record.members.append(QByteArray(*member));
    }
    return record;
}

// getgrnam_r() or getgrgid_r(), with a buffer grown until the entry fits.
template<typename Lookup>
GroupRecord lookUpGroup(Lookup lookup)
{
    QByteArray buffer(1024, Qt::Uninitialized);
    for (;;) {
        group entry;
        group *result = nullptr;
        const int error = lookup(&entry, buffer.data(), size_t(buffer.size()), &result);
        if (error == ERANGE && buffer.size() < (64 << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !result) {
            return GroupRecord();
        }
        return toRecord(result);
    }
}

GroupRecord groupByName(const QByteArray &name)
{
    return lookUpGroup([&name](group *entry, char *buffer, size_t size, group **result) {
        return getgrnam_r(name.constData(), entry, buffer, size, result);
    });
}

GroupRecord groupByGid(gid_t gid)
{
    return lookUpGroup([gid](group *entry, char *buffer, size_t size, group **result) {
        return getgrgid_r(gid, entry, buffer, size, result);
    });
}
}

PamGroupMembership::PamGroupMembership(const QByteArray &userName, gid_t primaryGid)
    : m_userName(userName)
    , m_primaryGid(primaryGid)
{
}

bool PamGroupMembership::isMemberOf(const QByteArray &groupName)
{
    const auto known = m_byName.constFind(groupName);
    if (known != m_byName.constEnd()) {
        return known.value();
    }
    const GroupRecord record = groupByName(groupName);
    const bool member = record.found && (record.gid == m_primaryGid || record.members.contains(m_userName) || isInGroupList(record.gid));
    m_byName.insert(groupName, member);
    return member;
}

bool PamGroupMembership::isMemberOf(gid_t gid)
{
    const auto known = m_byGid.constFind(gid);
    if (known != m_byGid.constEnd()) {
        return known.value();
    }
    const GroupRecord record = groupByGid(gid);
    const bool member = record.found && (record.gid == m_primaryGid || record.members.contains(m_userName) || isInGroupList(record.gid));
    m_byGid.insert(gid, member);
    return member;
}

bool PamGroupMembership::isInGroupList(gid_t gid)
{
    // The module asks getgrouplist() last, which also finds the account in a
    // second entry of the same GID, or through another NSS source.
    int count = 100;
    for (int attempt = 0; attempt < 8; ++attempt) {
        QVarLengthArray<gid_t, 100> groups(count);
        int found = count;
        if (getgrouplist(m_userName.constData(), m_primaryGid, groups.data(), &found) >= 0) {
            for (int i = 0; i < found; ++i) {
                if (groups[i] == gid) {
                    return true;
                }
            }
            return false;
        }
        if (found <= count || found > 65536) {
            return false;
        }
        count = found;
    }
    return false;
}
