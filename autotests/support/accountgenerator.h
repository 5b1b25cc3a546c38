/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ACCOUNTGENERATOR_H
#define KELMOUSERSQT_ACCOUNTGENERATOR_H

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * Account databases of any size, for the scale tests and the benchmarks.
 *
 * Account i (0 to accounts - 1) is "user%05d". Every 50th account, from
 * account 0 on, is a system account (UID 100 + i / 50); the others have UID
 * 100000 + i. Every 100th account, from account 1 on, is an explicit member
 * of "kelmo-admin" (GID 990). Account i is also an explicit member of
 * @p memberships of the @p groups groups "team%05d" (GID 20000 + j), spread
 * evenly: the groups (i + t * (groups / memberships)) mod groups for t below
 * memberships.
 *
 * The primary group is one of the teams, spread evenly as well: team
 * (i + groups / 2) mod groups (SpreadPrimaryGroups); or the account's own
 * group, named as the account with GID 100000 + i (OwnPrimaryGroups); or the
 * one group "users" (GID 100) that every account has as its primary group
 * and that lists no explicit members (SharedPrimaryGroup).
 *
 * The group file lists "kelmo-admin", then "users" where it is shared, the
 * teams and last the accounts' own groups.
 */
class AccountGenerator
{
public:
    enum PrimaryGroups {
        SpreadPrimaryGroups,
        OwnPrimaryGroups,
        SharedPrimaryGroup,
    };

    AccountGenerator(int accounts, int groups, int memberships, PrimaryGroups primaryGroups);

    int accountCount() const;
    int groupCount() const;

    QString userName(int account) const;
    unsigned int uid(int account) const;
    bool isSystemAccount(int account) const;
    bool isAdministrator(int account) const;
    QString primaryGroupName(int account) const;
    /// Every group of the account, each once, primary group first, then in
    /// group file order.
    QStringList groupNames(int account) const;

    /// The name of every group, in group file order.
    QStringList allGroupNames() const;

    QByteArray passwd() const;
    QByteArray group() const;

    /// Resets the system fixture and puts passwd() and group() in place.
    bool install() const;

    /// Writes passwd() and group() as "passwd" and "group" into @p directory.
    bool writeTo(const QString &directory) const;

private:
    QString teamName(int team) const;
    unsigned int primaryGid(int account) const;
    QList<int> teamsOf(int account) const;

    int m_accounts;
    int m_groups;
    int m_memberships;
    PrimaryGroups m_primaryGroups;
};

#endif
