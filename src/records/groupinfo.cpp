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

#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>

namespace
{
// Builds group records from the libc group database, looked up by name or GID or read in sequence
// from "/etc/group". Each lookup first copies the libc entry into a record, then adds the accounts
// that have the group as their primary one, taken from "/etc/passwd". A live LookupSnapshot
// supplies and receives the primary-group table and the results of lookups by name.
const char passwdPath[] = "/etc/passwd";
const char groupPath[] = "/etc/group";

// Lists up to this long are checked for a name given twice by sorting views
// of their names on the stack; longer ones are left to
// QStringList::removeDuplicates(), whose hashing pays for itself there.
constexpr qsizetype shortList = 64;

// Whether a name is in @p first and @p second together more than once; both
// together hold at most shortList names.
bool hasDuplicates(const QStringList &first, const QStringList &second = {})
{
    if (first.size() + second.size() < 2) {
        return false;
    }
    QVarLengthArray<QStringView, shortList> names;
    for (const QStringList *list : {&first, &second}) {
        for (const QString &name : *list) {
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), [](QStringView left, QStringView right) {
        return left.compare(right) < 0;
    });
    return std::adjacent_find(names.cbegin(), names.cend()) != names.cend();
}

// Appends @p primaryMembers to @p members, then keeps each name at its first
// position only. Most groups list a few names and add one primary member or
// none, and name nobody twice: those are merged without a hash of their
// names, and a list of primary members alone is shared, not copied.
void addMembers(QStringList &members, const QStringList &primaryMembers)
{
    if (members.size() + primaryMembers.size() <= shortList && !hasDuplicates(members, primaryMembers)) {
        if (members.isEmpty()) {
            members = primaryMembers;
        } else if (!primaryMembers.isEmpty()) {
            members.reserve(members.size() + primaryMembers.size());
            members += primaryMembers;
        }
        return;
    }
    members += primaryMembers;
    members.removeDuplicates();
}

// The names of the null-terminated list @p members, in a list with room for
// @p more names.
QStringList memberNames(char **members, qsizetype more = 0)
{
    QStringList names;
    if (!members || !*members) {
        return names;
    }
    char **end = members;
    while (*end) {
        ++end;
    }
    names.reserve(int(end - members + more));
    for (char **member = members; member != end; ++member) {
        names.append(QString::fromLatin1(*member));
    }
    return names;
}

const QStringList &primaryMembersOf(unsigned int gid, const QHash<unsigned int, QStringList> &primaryGroups)
{
    static const QStringList none;
    const auto found = primaryGroups.constFind(gid);
    return found == primaryGroups.cend() ? none : *found;
}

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
    // GIDs 0 to 999 and 65534 count as system, 1000 does not. An empty record has GID 0 and so
    // counts as system too.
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
    // Member order counts too, since QStringList compares element by element.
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
    record.m_users = memberNames(entry->gr_mem);
    return record;
}

void GroupInfo::addPrimaryMembers(const QHash<unsigned int, QStringList> &primaryGroups)
{
    addMembers(m_users, primaryMembersOf(m_gid, primaryGroups));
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
        GroupInfo record;
        record.m_name = QString::fromLatin1(entry->gr_name);
        record.m_gid = entry->gr_gid;
        // With room for the primary members, which most groups add to it.
        record.m_users = memberNames(entry->gr_mem, primaryMembersOf(record.m_gid, primaryGroups).size());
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
