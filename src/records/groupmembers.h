/*
    SPDX-FileCopyrightText: 2027 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPMEMBERS_H
#define KELMOUSERSQT_GROUPMEMBERS_H

#include "nametable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include <grp.h>

/**
 * The member lists of one listing of every group: the explicit members of
 * each entry, then the accounts whose primary group it is in passwd file
 * order, each name once at its first position, as GroupInfo defines them.
 *
 * Every name is decoded once for the whole listing, and the records share
 * it (see NameTable): an account's name in its primary group and in each
 * group that lists it is one string. A name is dropped when the group has
 * listed it already, which its number tells without comparing strings, so
 * the merge costs the same for a group of two names or of a million.
 */
class GroupMembers
{
public:
    /**
     * Reads the accounts of the passwd file @p path for the primary members.
     * @return @c false when it cannot be opened; there are none then
     */
    bool readPrimaryGroups(const char *path);

    /**
     * @return the name of a group entry, the same string as the account's
     * of that name where there is one, as for the group of its own that
     * adduser gives each account
     */
    QString groupName(const char *name) const;

    /// @return the member names of @p entry with the primary members of its GID
    QStringList membersOf(const group &entry);

private:
    struct PrimaryMember {
        unsigned int gid;
        int name;
    };

    // Appends the name numbered @p name unless this group has listed it.
    void take(int name, QStringList &names);

    NameTable m_names;
    // By GID; those of one GID in file order.
    std::vector<PrimaryMember> m_primaryMembers;
    // For each name, the number of the last group that listed it.
    std::vector<std::uint32_t> m_listedBy;
    std::uint32_t m_group = 0;
};

#endif
