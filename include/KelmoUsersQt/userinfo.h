/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERINFO_H
#define KELMOUSERSQT_USERINFO_H

#include "groupinfo.h"
#include "kelmousersqt_export.h"

#include <QList>
#include <QString>
#include <QStringList>

struct passwd;

/**
 * @class UserInfo userinfo.h <KelmoUsersQt/UserInfo>
 *
 * One local user account as a value: the fields of its passwd entry, the
 * groups it belongs to (primary group included), the full record of its
 * primary group and whether it is a member of the administrators' group
 * "kelmo-admin".
 *
 * @snippet userinfo.cpp describe
 *
 * The GECOS field is decoded as UTF-8, every other text as Latin-1. A record
 * is a snapshot: it changes only through assignment or reload().
 *
 * The lookups use libc's reentrant passwd and group functions (getpwnam_r(),
 * fgetpwent_r() and the like) and getgrouplist(), each with storage of its
 * own, and leave the shared entries of the non-reentrant ones alone. So they
 * may run on several threads at once, and beside GroupInfo's: a tool may
 * list every account on a worker thread while its GUI thread looks single
 * accounts up. A record itself is an ordinary value: it may be read on
 * several threads, but not changed on one while another uses it.
 *
 * @par Log messages
 * In the default category, as warnings, from getUser(), getUsers() and
 * reload() (the records of an account's groups are GroupInfo records):
 * - "GroupInfo: unable to find group entry by name: kelmo-admin", for every
 *   record built on a machine without the administrators' group: a list of
 *   76 accounts logs it 76 times;
 * - "GroupInfo: unable to find group entry by name: " with no name, for an
 *   account whose primary group does not exist;
 * - "UserInfo: unable to open /etc/passwd", where getUsers() cannot read it.
 *
 * A tool silences them with a message handler that drops the warnings
 * beginning with "UserInfo: " and "GroupInfo: " (qInstallMessageHandler(),
 * see the main page), or with the rule "default.warning=false"
 * (QLoggingCategory::setFilterRules(), QT_LOGGING_RULES), which silences
 * the tool's own qWarning()s as well.
 */
class KELMOUSERSQT_EXPORT UserInfo
{
public:
    /**
     * Creates the empty record: null texts, no groups, UID and GID 0, not an
     * administrator.
     */
    UserInfo();

    /**
     * @return the login name
     */
    const QString &name() const;

    /**
     * @return the GECOS (comment) field
     */
    const QString &gecos() const;

    /**
     * @return the home directory
     */
    const QString &home() const;

    /**
     * @return the login shell
     */
    const QString &shell() const;

    /**
     * @return the full records of every group of the account, primary group
     * included, in the order the system reports them
     */
    const QList<GroupInfo> &groups() const;

    /**
     * @return the full record of the group named by the account's primary
     * GID, or an empty record when that GID has no group entry
     */
    const GroupInfo &primaryGroup() const;

    /**
     * @return the user ID
     */
    unsigned int uid() const;

    /**
     * @return the primary group ID as stored in the passwd entry
     */
    unsigned int gid() const;

    /**
     * @return @c true for a system account: UID 0 to 999, or 65534
     */
    bool isSystem() const;

    /**
     * @return whether the account was a member of "kelmo-admin" (explicitly or
     * by primary group) when the record was built or last reloaded
     */
    bool isKelmoAdmin() const;

    /**
     * @return @c true when the name is empty, as for a failed lookup
     */
    bool isEmpty() const;

    /**
     * Tells an account of the local file from one that another source of
     * the name service gives, such as a directory reached through sssd or
     * nslcd: a tool can edit the first in "/etc/passwd", not the second.
     *
     * "/etc/passwd" is read on the first call and read again only once it
     * has changed (its size, times or inode), so asking for every record of
     * a list costs no walk of the file per call.
     *
     * @return @c true when "/etc/passwd" has a line with this record's name
     * and UID; @c false for an account of another source, and for the
     * empty record
     */
    bool isLocal() const;

    /**
     * @return the names of groups(), in the same order
     */
    QStringList groupNames() const;

    /**
     * Re-reads every field but the name from the account with this record's
     * name. When that account no longer exists the record is left as it was.
     */
    void reload();

    /**
     * Builds the record of one libc passwd entry. The entry is read only
     * before the first group lookup, so it may live in the buffer that a walk
     * of "/etc/passwd" reuses. A null @p entry gives the empty record.
     */
    static UserInfo getUser(passwd *entry);

    /**
     * @return the record of the account named @p name, or the empty record
     */
    static UserInfo getUser(const QString &name);

    /**
     * @return the record of the account with UID @p uid, or the empty record
     */
    static UserInfo getUser(unsigned int uid);

    /**
     * @return one record per line of "/etc/passwd", in file order
     *
     * The records are those that getUser() would build line by line, with
     * the same warnings, but each group is looked up once for all of them.
     * Where "/etc/nsswitch.conf" makes the files the first source of groups
     * (the last "group" line with a newline names "files" first, with no
     * action of its own), "/etc/group" is read once and answers every group
     * it holds; groups it lacks, and every group under any other
     * configuration, are asked of libc. With a group of its own for each
     * account, the listing is about as fast as getgrouplist() for each.
     */
    static QList<UserInfo> getUsers();

    /**
     * @return the full records of the groups of one passwd entry, as
     * getgrouplist() reports them; GIDs without a group entry are skipped
     */
    static QList<GroupInfo> getUserGroups(passwd *entry);

private:
    // Fills every field but the name. Copies what it needs from the entry
    // before the first group lookup, after which the entry is not touched.
    KELMOUSERSQT_NO_EXPORT void readEntry(passwd *entry);

    QString m_name;
    QString m_gecos;
    QString m_home;
    QString m_shell;
    QList<GroupInfo> m_groups;
    GroupInfo m_primaryGroup;
    unsigned int m_uid;
    unsigned int m_gid;
    bool m_kelmoAdmin;
};

#endif // KELMOUSERSQT_USERINFO_H
