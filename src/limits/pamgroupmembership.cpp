/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamgroupmembership.h"

#include "records/accountentry.h"

#include <QVarLengthArray>

PamGroupMembership::PamGroupMembership(const QByteArray &userName, gid_t primaryGid)
    : m_userName(userName)
    , m_primaryGid(primaryGid)
{
}

bool PamGroupMembership::isMemberOf(const char *name, int size)
{
    m_key.setRawData(name, uint(size));
    const auto known = m_byName.constFind(m_key);
    if (known != m_byName.constEnd()) {
        return known.value();
    }
    const QByteArray groupName(name, size);
    const bool member = isMember(AccountEntry<group>(groupName).get());
    m_byName.insert(groupName, member);
    return member;
}

bool PamGroupMembership::isMemberOf(gid_t gid)
{
    const auto known = m_byGid.constFind(gid);
    if (known != m_byGid.constEnd()) {
        return known.value();
    }
    const bool member = isMember(AccountEntry<group>(gid).get());
    m_byGid.insert(gid, member);
    return member;
}

bool PamGroupMembership::isMember(const group *entry)
{
    if (!entry) {
        return false;
    }
    if (entry->gr_gid == m_primaryGid) {
        return true;
    }
    for (char **member = entry->gr_mem; member && *member; ++member) {
        if (m_userName == *member) {
            return true;
        }
    }
    return isInGroupList(entry->gr_gid);
}

bool PamGroupMembership::isInGroupList(gid_t gid)
{
    // The module asks getgrouplist() last (pam_modutil_user_in_group_*),
    // which also finds the account in a second entry of the same GID, or
    // through another NSS source. Its answer does not depend on the group
    // asked about, so it is asked once.
    if (!m_groupListRead) {
        m_groupListRead = true;
        m_groupList = groupList();
    }
    return m_groupList.contains(gid);
}

QList<gid_t> PamGroupMembership::groupList() const
{
    int count = 100;
    for (int attempt = 0; attempt < 8; ++attempt) {
        QVarLengthArray<gid_t, 100> groups(count);
        int found = count;
        if (getgrouplist(m_userName.constData(), m_primaryGid, groups.data(), &found) >= 0) {
            return QList<gid_t>(groups.cbegin(), groups.cbegin() + found);
        }
        if (found <= count || found > 65536) {
            return QList<gid_t>();
        }
        count = found;
    }
    return QList<gid_t>();
}
