/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMGROUPMEMBERSHIP_H
#define KELMOUSERSQT_PAMGROUPMEMBERSHIP_H

#include <QByteArray>
#include <QHash>
#include <QList>

#include <grp.h>
#include <sys/types.h>

/**
 * Whether an account belongs to a group, decided as Linux-PAM's
 * pam_modutil_user_in_group_nam_nam() and _nam_gid() do: the group is looked
 * up by name or GID, and the account is in it when that is its primary
 * group, when it is listed among the members, or when getgrouplist() names
 * the GID. Answers are kept, as the files do not change while one answer is
 * worked out.
 */
class PamGroupMembership
{
public:
    PamGroupMembership(const QByteArray &userName, gid_t primaryGid);

    /// By name: the @p size bytes at @p name.
    bool isMemberOf(const char *name, int size);
    bool isMemberOf(gid_t gid);

private:
    // Of the group @p entry, which is null for a group that does not exist.
    bool isMember(const group *entry);
    bool isInGroupList(gid_t gid);
    QList<gid_t> groupList() const;

    QByteArray m_userName;
    gid_t m_primaryGid;
    // getgrouplist()'s answer, asked once: it is the same for every group.
    bool m_groupListRead = false;
    QList<gid_t> m_groupList;
    QHash<QByteArray, bool> m_byName;
    // The key of a look-up, over the bytes of the line: no copy per line.
    QByteArray m_key = QByteArray::fromRawData("", 0);
    QHash<gid_t, bool> m_byGid;
};

#endif
