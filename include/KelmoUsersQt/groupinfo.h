/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPINFO_H
#define KELMOUSERSQT_GROUPINFO_H

#include "kelmousersqt_export.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct group;

/**
 * @class GroupInfo groupinfo.h <KelmoUsersQt/GroupInfo>
 *
 * One local group as a value: its name, its GID and the names of its members.
 *
 * @snippet groupinfo.cpp groups of
 *
 * The member list of a full record (every lookup except getGroup(group *))
 * holds the explicit members of the group entry, in entry order, followed by
 * the users whose primary GID in "/etc/passwd" is the group's GID, in file
 * order, each name kept once at its first position.
 *
 * A record is a snapshot: it changes only through assignment or reload().
 * Failures are reported through qWarning() and an empty record.
 *
 * The lookups use libc's reentrant group and passwd functions (getgrnam_r(),
 * fgetgrent_r() and the like), each with storage of its own, and leave the
 * shared entries of the non-reentrant ones alone. So they may run on several
 * threads at once, and beside UserInfo's: a tool may list every group on a
 * worker thread while its GUI thread looks single groups up. A record itself
 * is an ordinary value: it may be read on several threads, but not changed
 * on one while another uses it.
 *
 * @par Log messages
 * In the default category, as warnings:
 * - "GroupInfo: unable to find group entry by name: NAME", from
 *   getGroup(const QString &) for a name that is no group (and from every
 *   UserInfo record on a machine without "kelmo-admin");
 * - "GroupInfo: unable to find group entry by gid: GID", from
 *   getGroup(unsigned int) for a GID that is no group;
 * - "GroupInfo: unable to open /etc/group" (or "/etc/passwd", whose accounts
 *   give the primary members), where getGroups() cannot read it.
 *
 * A tool silences them with a message handler that drops the warnings
 * beginning with "UserInfo: " and "GroupInfo: " (qInstallMessageHandler(),
 * see the main page), or with the rule "default.warning=false"
 * (QLoggingCategory::setFilterRules(), QT_LOGGING_RULES), which silences
 * the tool's own qWarning()s as well.
 */
class KELMOUSERSQT_EXPORT GroupInfo
{
public:
    /**
     * Creates the empty record: null name, no members, GID 0.
     */
    GroupInfo();

    /**
     * @return the group name, decoded as Latin-1
     */
    const QString &name() const;

    /**
     * @return the group ID
     */
    unsigned int gid() const;

    /**
     * @return the member names, explicit members first, then primary members
     */
    const QStringList &users() const;

    /**
     * @return @c true when the name is empty, as for a failed lookup
     */
    bool isEmpty() const;

    /**
     * @return @c true for a system group: GID 0 to 999, or 65534
     */
    bool isSystem() const;

    /**
     * Asks the passwd database, on every call, whether the account @p userName
     * has this group as its primary group. Always @c false for an empty record.
     */
    bool isPrimaryOf(const QString &userName) const;

    /**
     * Tells a group of the local file from one that another source of the
     * name service gives, such as a directory reached through sssd or
     * nslcd: a tool can edit the first in "/etc/group", not the second.
     *
     * "/etc/group" is read on the first call and read again only once it
     * has changed (its size, times or inode), so asking for every record of
     * a list costs no walk of the file per call.
     *
     * @return @c true when "/etc/group" has a line with this record's name
     * and GID; @c false for a group of another source, and for the empty
     * record
     */
    bool isLocal() const;

    /**
     * Records are equal when name, GID and member list (in order) are equal.
     */
    bool operator==(const GroupInfo &other) const;
    /// Records differ when operator==() finds them unequal.
    bool operator!=(const GroupInfo &other) const;

    /**
     * Re-reads GID and members of the group with this record's name. The name
     * is kept; a group that no longer exists leaves GID 0 and no members.
     */
    void reload();

    /**
     * Builds a record from one libc entry: name, GID and the explicit members
     * exactly as listed. No primary members are added, nothing is removed.
     * A null @p entry gives the empty record.
     */
    static GroupInfo getGroup(group *entry);

    /**
     * @return the full record of the group named @p name, or the empty record
     * (with a warning) when there is none
     */
    static GroupInfo getGroup(const QString &name);

    /**
     * @return the full record of the group with GID @p gid, or the empty
     * record (with a warning) when there is none
     */
    static GroupInfo getGroup(unsigned int gid);

    /**
     * @return the full record of every group of "/etc/group", in file order
     */
    static QList<GroupInfo> getGroups();

    /**
     * @return for each GID that is some account's primary group in
     * "/etc/passwd", the names of those accounts in file order
     */
    static QHash<unsigned int, QStringList> getPrimaryGroups();

private:
    // Builds the records of groups that only the name service knows.
    friend class OtherSources;

    // Appends the accounts whose primary group this is, then keeps every name
    // at its first position only.
    KELMOUSERSQT_NO_EXPORT void addPrimaryMembers(const QHash<unsigned int, QStringList> &primaryGroups);

    QString m_name;
    QStringList m_users;
    unsigned int m_gid;
};

#endif // KELMOUSERSQT_GROUPINFO_H
