/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountgenerator.h"

#include "systemfixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

namespace
{
// Builds passwd and group databases of any size from three numbers and a choice of primary groups.
// Names, IDs and memberships are computed from the account or team index without stored state or
// chance, so equal arguments give equal files. passwd() and group() write the contents, which
// install() puts into the fixture and writeTo() into a directory. The name methods predict what a
// lookup in those files should return, so they have to change together with the writers.
const char adminGroupName[] = "kelmo-admin";
const unsigned int adminGid = 990;
const char sharedGroupName[] = "users";
const unsigned int sharedGid = 100;
// Team GIDs count up from here and account IDs from the base below, so the two ranges stay apart
// for up to 80000 teams.
const unsigned int teamGidBase = 20000;
const unsigned int ownIdBase = 100000;

QByteArray groupLine(const QString &name, unsigned int gid, const QByteArray &members)
{
    return name.toLatin1() + ":x:" + QByteArray::number(gid) + ':' + members + '\n';
}

// Half-way round from the first explicit team, so that the primary group is
// mostly not one the account is listed in as well.
int primaryTeam(int account, int groups)
{
    // With 10 teams, account 3 gets (3 + 5) % 10 = 8, while its explicit teams start at 3. The
    // number of groups must not be zero, which both callers check first.
    return (account + groups / 2) % groups;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // write() returns -1 or a smaller count when it fails, so an incomplete write is reported as
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
}

// Negative counts become 0, and an account cannot join more teams than exist: 3 groups and 5
// memberships give 3. The clamp reads m_groups, so the header has to declare that member before
// m_memberships.
AccountGenerator::AccountGenerator(int accounts, int groups, int memberships, PrimaryGroups primaryGroups)
    : m_accounts(std::max(accounts, 0))
    , m_groups(std::max(groups, 0))
    , m_memberships(std::clamp(memberships, 0, m_groups))
    , m_primaryGroups(primaryGroups)
{
}

int AccountGenerator::accountCount() const
{
    return m_accounts;
}

int AccountGenerator::groupCount() const
{
    return m_groups;
}

QString AccountGenerator::userName(int account) const
{
    // Pads to five digits, as in user00007. Larger numbers are not cut but make the name longer.
    return QStringLiteral("user%1").arg(account, 5, 10, QLatin1Char('0'));
}

unsigned int AccountGenerator::uid(int account) const
{
    // Account 0 gets UID 100 and account 50 gets 101, while account 51 gets 100051.
    return isSystemAccount(account) ? 100 + account / 50 : ownIdBase + account;
}

bool AccountGenerator::isSystemAccount(int account) const
{
    return account % 50 == 0;
}

bool AccountGenerator::isAdministrator(int account) const
{
    // Picks accounts 1, 101, 201 and so on. None of them is a system account, since those are
    // multiples of 50.
    return account % 100 == 1;
}

// Has to name the group whose GID primaryGid() returns. The result is null if primary groups are
// spread over teams but there are none.
QString AccountGenerator::primaryGroupName(int account) const
{
    switch (m_primaryGroups) {
    case SpreadPrimaryGroups:
        return m_groups == 0 ? QString() : teamName(primaryTeam(account, m_groups));
    case OwnPrimaryGroups:
        return userName(account);
    case SharedPrimaryGroup:
        break;
    }
    return QString::fromLatin1(sharedGroupName);
}

// The order is primary group, administrators' group, then teams by rising number, as group()
// writes them. With 10 teams and 2 memberships, account 8 is in teams 8 and 3 and has 3 as
// primary, so the result is team00003, team00008.
QStringList AccountGenerator::groupNames(int account) const
{
    QStringList names;
    if (!primaryGroupName(account).isEmpty()) {
        names.append(primaryGroupName(account));
    }
    if (isAdministrator(account)) {
        names.append(QString::fromLatin1(adminGroupName));
    }
    QList<int> teams = teamsOf(account);
    // teamsOf() wraps round at the last team, so its numbers need not rise.
    std::sort(teams.begin(), teams.end());
    for (int team : std::as_const(teams)) {
        // getgrouplist() names the primary group only once.
        if (!names.contains(teamName(team))) {
            names.append(teamName(team));
        }
    }
    return names;
}

// Lists the groups in the order in which group() writes their lines.
QStringList AccountGenerator::allGroupNames() const
{
    QStringList names{QString::fromLatin1(adminGroupName)};
    if (m_primaryGroups == SharedPrimaryGroup) {
        names.append(QString::fromLatin1(sharedGroupName));
    }
    for (int team = 0; team < m_groups; ++team) {
        names.append(teamName(team));
    }
    if (m_primaryGroups == OwnPrimaryGroups) {
        for (int account = 0; account < m_accounts; ++account) {
            names.append(userName(account));
        }
    }
    return names;
}

QByteArray AccountGenerator::passwd() const
{
    QByteArray content;
    for (int account = 0; account < m_accounts; ++account) {
        const QByteArray name = userName(account).toLatin1();
        content += name + ":x:" + QByteArray::number(uid(account)) + ':' + QByteArray::number(primaryGid(account)) + ":User " + QByteArray::number(account)
            + ",,,:/home/" + name + ":/bin/sh\n";
    }
    return content;
}

QByteArray AccountGenerator::group() const
{
    QByteArray admins;
    // Collects the members of every team in a single pass over the accounts, indexed by team
    // number, instead of going through all accounts once per team.
    std::vector<QByteArray> teamMembers(m_groups);
    for (int account = 0; account < m_accounts; ++account) {
        const QByteArray name = userName(account).toLatin1();
        if (isAdministrator(account)) {
            admins += (admins.isEmpty() ? "" : ",") + name;
        }
        for (int team : teamsOf(account)) {
            QByteArray &members = teamMembers[team];
            members += (members.isEmpty() ? "" : ",") + name;
        }
    }

    QByteArray content = groupLine(QString::fromLatin1(adminGroupName), adminGid, admins);
    if (m_primaryGroups == SharedPrimaryGroup) {
        // The member list stays empty, because accounts belong to this group through their primary
        // GID in passwd. The same holds for the own groups below.
        content += groupLine(QString::fromLatin1(sharedGroupName), sharedGid, QByteArray());
    }
    for (int team = 0; team < m_groups; ++team) {
        content += groupLine(teamName(team), teamGidBase + team, teamMembers[team]);
    }
    if (m_primaryGroups == OwnPrimaryGroups) {
        for (int account = 0; account < m_accounts; ++account) {
            content += groupLine(userName(account), ownIdBase + account, QByteArray());
        }
    }
    return content;
}

bool AccountGenerator::install() const
{
    // The steps run from left to right and stop at the first failure, so the reset comes before
    // either file is written.
    return SystemFixture::reset() && SystemFixture::writePasswd(passwd()) && SystemFixture::writeGroup(group());
}

// The directory has to exist already, as opening a file does not create it.
bool AccountGenerator::writeTo(const QString &directory) const
{
    const QDir dir(directory);
    return writeFile(dir.filePath(QStringLiteral("passwd")), passwd()) && writeFile(dir.filePath(QStringLiteral("group")), group());
}

QString AccountGenerator::teamName(int team) const
{
    return QStringLiteral("team%1").arg(team, 5, 10, QLatin1Char('0'));
}

// Follows the same cases as primaryGroupName(): account 3 of 10 teams gets GID 20008, which
// group() gives to team00008.
unsigned int AccountGenerator::primaryGid(int account) const
{
    switch (m_primaryGroups) {
    case SpreadPrimaryGroups:
        // Without teams, a GID that has no group entry.
        return teamGidBase + (m_groups == 0 ? 0 : primaryTeam(account, m_groups));
    case OwnPrimaryGroups:
        return ownIdBase + account;
    case SharedPrimaryGroup:
        break;
    }
    return sharedGid;
}

QList<int> AccountGenerator::teamsOf(int account) const
{
    QList<int> teams;
    // Avoids a remainder by zero further down.
    if (m_groups == 0) {
        return teams;
    }
    // Distinct as long as memberships * stride stays below the group count.
    const int stride = m_groups / std::max(m_memberships, 1);
    for (int t = 0; t < m_memberships; ++t) {
        // With 10 teams and 4 memberships the stride is 2, so account 9 is in teams 9, 1, 3 and 5.
        // The largest offset, (memberships - 1) * stride, is smaller than the number of teams, so
        // no team comes up twice.
        teams.append((account + t * stride) % m_groups);
    }
    return teams;
}
