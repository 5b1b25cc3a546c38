/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LOOKUPSNAPSHOT_H
#define KELMOUSERSQT_LOOKUPSNAPSHOT_H

#include <KelmoUsersQt/groupinfo.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GroupFileIndex;

/**
 * What the group lookups of one enumeration of every account have found so
 * far, so that they are answered once each rather than once per account.
 *
 * Building one account record looks up each of its groups by GID and by
 * name, its primary group and "kelmo-admin", and every group found by name
 * reads "/etc/passwd" again for its primary members. Over all accounts that
 * is quadratic work, and every record would hold its own copy of each
 * member list. While a snapshot is alive, the record code asks it first and
 * tells it what libc answered: the primary-group table is read once, each
 * group is built once, and every record shares its member list.
 *
 * Lookups that find nothing are kept as well as those that find a group, so
 * that libc is asked each question once: the name of the group of a GID,
 * or that it has none, and the group of a name, or that there is none. The
 * record code still logs the warning for a missing group each time it is
 * asked, as it would without the snapshot. What a failure to read
 * "/etc/passwd" leaves incomplete is not kept: neither the empty
 * primary-group table nor a group found by name, which then lacks its
 * primary members. So each later lookup reads the file again and warns
 * again, and the records built once it can be read are complete.
 *
 * Where libc is known to answer group lookups from "/etc/group" first, the
 * enumeration reads that file once into the snapshot, and the lookups of
 * groups the file holds are answered from it: with an own primary group
 * for every account, each lookup would otherwise read the file up to its
 * group, as often as there are accounts.
 *
 * The snapshot is a scope: it is the current one from construction to
 * destruction, and snapshots nest (the innermost is current). Nothing
 * survives it, so separate enumerations read the databases anew. It belongs
 * to the thread that made it: the lookups of other threads, which may run
 * meanwhile, neither see it nor are answered from it.
 */
class LookupSnapshot
{
public:
    LookupSnapshot();
    ~LookupSnapshot();

    LookupSnapshot(const LookupSnapshot &) = delete;
    LookupSnapshot &operator=(const LookupSnapshot &) = delete;

    /// @return the innermost live snapshot of this thread, or nullptr
    static LookupSnapshot *current();

    /// @return the primary-group table, if it has been read
    const QHash<unsigned int, QStringList> *primaryGroups() const;
    void rememberPrimaryGroups(const QHash<unsigned int, QStringList> &primaryGroups);

    /**
     * @return the full record of the group named @p name, std::nullopt when
     * there is no such group, or nullptr when not yet asked. A found group
     * may have an empty name, and so look like the empty record.
     */
    const std::optional<GroupInfo> *groupNamed(const QString &name) const;
    void rememberGroupNamed(const QString &name, const std::optional<GroupInfo> &group);

    /**
     * @return the name of the group entry of @p gid, std::nullopt when it has
     * none, or nullptr when not yet asked. An entry may well have an empty
     * name, which is not the same as no entry.
     */
    const std::optional<QString> *groupNameOf(unsigned int gid) const;
    void rememberGroupNameOf(unsigned int gid, const std::optional<QString> &name);

    /// @return the index of the group file, if the enumeration read one
    const GroupFileIndex *groupFile() const;
    void setGroupFile(std::unique_ptr<GroupFileIndex> groupFile);

private:
    std::optional<QHash<unsigned int, QStringList>> m_primaryGroups;
    QHash<QString, std::optional<GroupInfo>> m_groupsByName;
    QHash<unsigned int, std::optional<QString>> m_groupNamesByGid;
    std::unique_ptr<GroupFileIndex> m_groupFile;
    LookupSnapshot *m_outer;
};

#endif
