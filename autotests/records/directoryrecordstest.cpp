/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "ldapdirectory.h"
#include "recordtesthelpers.h"
#include "systemfixture.h"

#include <QTest>

// The records of a site whose accounts live in a real directory, slapd with
// sssd in front, beside local files whose groups hold directory accounts
// and whose accounts are in directory groups. Whatever the records say
// must agree with what getent and id, run in the same namespace, say of
// the same names: they ask glibc as every other program does.

namespace
{
// alice and bob are members of the directory group dmixed; carol's primary
// group is dmixed. docker holds two local and three directory accounts,
// kelmo-admin a directory account, staff the directory account duser7.
const QByteArray localPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "alice:x:1000:1000:Alice:/home/alice:/bin/sh\n"
    "bob:x:1001:1001::/home/bob:/bin/sh\n"
    "carol:x:1002:210001::/home/carol:/bin/sh\n";
const QByteArray localGroup =
    "root:x:0:\n"
    "alice:x:1000:\n"
    "bob:x:1001:\n"
    "docker:x:500:alice,bob,duser1,duser2,duser3\n"
    "kelmo-admin:x:501:duser2\n"
    "staff:x:502:duser7\n";

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The fields of a getent line, or an empty list when getent found nothing.
QStringList getentFields(const QString &database, const QString &key)
{
    bool ok = false;
    const QStringList lines = LdapDirectory::command(QStringLiteral("getent"), {database, key}, &ok);
    if (!ok) {
        qWarning("getent %s %s did not run", qPrintable(database), qPrintable(key));
        return QStringList();
    }
    return lines.isEmpty() ? QStringList() : lines.constFirst().split(QLatin1Char(':'));
}

// What id(1) says of one account: the names of its groups.
QStringList idGroupNames(const QString &name)
{
    bool ok = false;
    const QStringList lines = LdapDirectory::command(QStringLiteral("id"), {QStringLiteral("-Gn"), QStringLiteral("--"), name}, &ok);
    return ok && !lines.isEmpty() ? lines.constFirst().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

// The names of the local accounts whose primary group is @p gid: the
// record's primary members, which come from /etc/passwd alone.
QStringList localPrimaryMembers(unsigned int gid)
{
    QStringList names;
    const QList<QByteArray> lines = localPasswd.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() == 7 && fields.at(3).toUInt() == gid) {
            names.append(QString::fromLatin1(fields.at(0)));
        }
    }
    return names;
}

void compareWithNameService(const UserInfo &user)
{
    const QStringList passwd = getentFields(QStringLiteral("passwd"), user.name());
    QCOMPARE(passwd.size(), 7);
    QCOMPARE(user.name(), passwd.at(0));
    QCOMPARE(user.uid(), passwd.at(2).toUInt());
    QCOMPARE(user.gid(), passwd.at(3).toUInt());
    QCOMPARE(user.gecos(), passwd.at(4));
    QCOMPARE(user.home(), passwd.at(5));
    QCOMPARE(user.shell(), passwd.at(6));
    // id lists the same groups of getgrouplist(), primary group first.
    QCOMPARE(sorted(user.groupNames()), sorted(idGroupNames(user.name())));
    const QStringList primary = getentFields(QStringLiteral("group"), QString::number(user.gid()));
    QVERIFY(!primary.isEmpty());
    QCOMPARE(user.primaryGroup().name(), primary.at(0));
    QCOMPARE(user.isKelmoAdmin(), idGroupNames(user.name()).contains(QStringLiteral("kelmo-admin")));
}

void compareWithNameService(const GroupInfo &group)
{
    const QStringList entry = getentFields(QStringLiteral("group"), group.name());
    QCOMPARE(entry.size(), 4);
    QCOMPARE(group.name(), entry.at(0));
    QCOMPARE(group.gid(), entry.at(2).toUInt());
    QStringList members = entry.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    members += localPrimaryMembers(group.gid());
    members.removeDuplicates();
    QCOMPARE(sorted(group.users()), sorted(members));
}
}

class DirectoryRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void users_data();
    void users();
    void userByUid();
    void groups_data();
    void groups();
    void groupByGid();
    void enumerationListsTheFilesAlone();
    void unknownNames();
};

void DirectoryRecordsTest::initTestCase()
{
    KELMO_REQUIRE_LDAP_DIRECTORY();
}

void DirectoryRecordsTest::init()
{
    QVERIFY(SystemFixture::reset());
    QVERIFY(SystemFixture::writePasswd(localPasswd));
    QVERIFY(SystemFixture::writeGroup(localGroup));
}

void DirectoryRecordsTest::cleanupTestCase()
{
    SystemFixture::reset();
}

void DirectoryRecordsTest::users_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("groups"); // what the directory and the files say, known beforehand
    QTest::addColumn<bool>("administrator");

    const auto withPrimary = [](QStringList groups) {
        groups.prepend(LdapDirectory::primaryGroup());
        return groups;
    };
    const int last = LdapDirectory::userCount();
    QTest::addRow("directory account in a local group of directory members")
        << LdapDirectory::user(1) << withPrimary(LdapDirectory::groupsOf(1) << QStringLiteral("docker")) << false;
    QTest::addRow("directory account in the local kelmo-admin")
        << LdapDirectory::user(2) << withPrimary(LdapDirectory::groupsOf(2) << QStringLiteral("docker") << QStringLiteral("kelmo-admin")) << true;
    QTest::addRow("directory account in five directory groups and a local one")
        << LdapDirectory::user(7) << withPrimary(LdapDirectory::groupsOf(7) << QStringLiteral("staff")) << false;
    QTest::addRow("last directory account") << LdapDirectory::user(last) << withPrimary(LdapDirectory::groupsOf(last)) << false;
    // sssd answers initgroups only for the accounts of its own domain:
    // dmixed lists alice, but sssd does not say so of alice (nslcd would).
    QTest::addRow("local account in a directory group")
        << QStringLiteral("alice") << QStringList{QStringLiteral("alice"), QStringLiteral("docker")} << false;
    QTest::addRow("local account whose primary group is a directory group")
        << QStringLiteral("carol") << QStringList{LdapDirectory::mixedGroup()} << false;
}

void DirectoryRecordsTest::users()
{
    QFETCH(QString, name);
    QFETCH(QStringList, groups);
    QFETCH(bool, administrator);

    const UserInfo user = UserInfo::getUser(name);
    QCOMPARE(user.name(), name);
    compareWithNameService(user);
    QCOMPARE(sorted(user.groupNames()), sorted(groups));
    QCOMPARE(user.isKelmoAdmin(), administrator);
    for (const GroupInfo &group : user.groups()) {
        QVERIFY2(group.users().contains(name) || user.gid() == group.gid(), qPrintable(group.name()));
        compareWithNameService(group);
    }

    UserInfo reloaded = user;
    reloaded.reload();
    QCOMPARE(reloaded.groups(), user.groups());
    QCOMPARE(reloaded.uid(), user.uid());
}

void DirectoryRecordsTest::userByUid()
{
    const UserInfo user = UserInfo::getUser(LdapDirectory::uid(7));
    QCOMPARE(user.name(), LdapDirectory::user(7));
    QCOMPARE(user.gecos(), QStringLiteral("Directory User 7"));
    QCOMPARE(user.primaryGroup().gid(), LdapDirectory::primaryGid());
    compareWithNameService(user);
}

void DirectoryRecordsTest::groups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("members");
    // sssd keeps the member names of a group that are none of its accounts
    // (alice and bob in dmixed) only until it has been asked for one of
    // them, found nothing, and dropped the name from its cache, members
    // lists included: a row that counts on them starts sssd afresh.
    QTest::addColumn<bool>("freshCache");

    QStringList big;
    for (int i = 1; i <= LdapDirectory::bigGroupSize(); ++i) {
        big.append(LdapDirectory::user(i));
    }
    QTest::addRow("local group with local and directory members")
        << QStringLiteral("docker") << QStringList{QStringLiteral("alice"), QStringLiteral("bob"), LdapDirectory::user(1), LdapDirectory::user(2), LdapDirectory::user(3)}
        << false;
    QTest::addRow("local group of one directory account") << QStringLiteral("kelmo-admin") << QStringList{LdapDirectory::user(2)} << false;
    QTest::addRow("directory group of directory accounts") << LdapDirectory::group(3)
                                                          << QStringList{LdapDirectory::user(3), LdapDirectory::user(4), LdapDirectory::user(5),
                                                                         LdapDirectory::user(6), LdapDirectory::user(7)}
                                                          << false;
    QTest::addRow("directory group with local members and a local primary member")
        << LdapDirectory::mixedGroup() << (LdapDirectory::mixedGroupMembers() << QStringLiteral("carol")) << true;
    QTest::addRow("directory group of every directory account") << LdapDirectory::bigGroup() << big << false;
    // Its members have it as primary group in the directory, not in
    // /etc/passwd, where the record's primary members come from.
    QTest::addRow("directory primary group without a member list") << LdapDirectory::primaryGroup() << QStringList() << false;
}

void DirectoryRecordsTest::groups()
{
    QFETCH(QString, name);
    QFETCH(QStringList, members);
    QFETCH(bool, freshCache);

    if (freshCache) {
        QVERIFY(LdapDirectory::restartSssd(LdapDirectory::ColdCache));
    }
    const GroupInfo group = GroupInfo::getGroup(name);
    QCOMPARE(group.name(), name);
    compareWithNameService(group);
    QCOMPARE(sorted(group.users()), sorted(members));

    GroupInfo reloaded = group;
    reloaded.reload();
    QCOMPARE(reloaded, group);
}

void DirectoryRecordsTest::groupByGid()
{
    const GroupInfo group = GroupInfo::getGroup(LdapDirectory::mixedGid());
    QCOMPARE(group.name(), LdapDirectory::mixedGroup());
    QCOMPARE(group, GroupInfo::getGroup(LdapDirectory::mixedGroup()));
    compareWithNameService(group);
}

// The enumerations read the local files, and say nothing of the directory's
// accounts; the records they build still learn every group of each.
void DirectoryRecordsTest::enumerationListsTheFilesAlone()
{
    const QList<UserInfo> users = UserInfo::getUsers();
    QStringList userNames;
    for (const UserInfo &user : users) {
        userNames.append(user.name());
        compareWithNameService(user);
        QCOMPARE(user.groups(), UserInfo::getUser(user.name()).groups());
    }
    QCOMPARE(userNames, (QStringList{QStringLiteral("root"), QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")}));

    const QList<GroupInfo> groups = GroupInfo::getGroups();
    QStringList groupNames;
    for (const GroupInfo &group : groups) {
        groupNames.append(group.name());
        QCOMPARE(group, GroupInfo::getGroup(group.name()));
        compareWithNameService(group);
    }
    QCOMPARE(groupNames,
             (QStringList{QStringLiteral("root"), QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("docker"), QStringLiteral("kelmo-admin"),
                          QStringLiteral("staff")}));
}

void DirectoryRecordsTest::unknownNames()
{
    QVERIFY(UserInfo::getUser(QStringLiteral("duser0")).isEmpty());
    QVERIFY(UserInfo::getUser(LdapDirectory::uid(LdapDirectory::userCount() + 1)).isEmpty());
    QVERIFY(getentFields(QStringLiteral("passwd"), QStringLiteral("duser0")).isEmpty());
}

QTEST_GUILESS_MAIN(DirectoryRecordsTest)

#include "directoryrecordstest.moc"
