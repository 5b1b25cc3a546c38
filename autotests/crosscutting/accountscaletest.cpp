/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Enumerating every account answers each group lookup once for all
// records. These tests hold that to the record-by-record algorithm, on
// small databases full of awkward cases and on ten thousand accounts.

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "accountgenerator.h"
#include "recordtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <QTest>

#include <memory>

#include <grp.h>
#include <pwd.h>
#include <stdio.h>

namespace
{
const int manyAccounts = 10000;

// The enumeration as the record lookups define it: each line of
// /etc/passwd through the single-entry lookup, which reads the databases
// afresh for every group.
QList<UserInfo> usersRecordByRecord()
{
    QList<UserInfo> users;
    FILE *file = fopen("/etc/passwd", "r");
    if (!file) {
        return users;
    }
    while (passwd *entry = fgetpwent(file)) {
        users.append(UserInfo::getUser(entry));
    }
    fclose(file);
    return users;
}

// The group listing as the record lookups define it, each record described
// as describe() does: a group's own members, then those of the primary-group
// table under its GID, each name kept at its first position only.
QStringList groupsRecordByRecord()
{
    QStringList groups;
    const QHash<unsigned int, QStringList> primaryGroups = GroupInfo::getPrimaryGroups();
    FILE *file = fopen("/etc/group", "r");
    if (!file) {
        return groups;
    }
    while (group *entry = fgetgrent(file)) {
        const GroupInfo own = GroupInfo::getGroup(entry);
        QStringList members = own.users() + primaryGroups.value(own.gid());
        members.removeDuplicates();
        groups.append(QStringLiteral("%1:%2:[%3]").arg(own.name()).arg(own.gid()).arg(members.join(QLatin1Char(','))));
    }
    fclose(file);
    return groups;
}

// A group of @p members explicit members, every fifth named twice, of whom
// the even ones have it as their primary group, and as many more primary
// members that it does not list.
QByteArray longGroupPasswd(int members)
{
    QByteArray passwd = "root:x:0:0:root:/root:/bin/sh\n";
    for (int member = 0; member < 2 * members; ++member) {
        const bool primary = member >= members || member % 2 == 0;
        passwd += "m" + QByteArray::number(member) + ":x:" + QByteArray::number(2000 + member) + ':' + (primary ? "500" : "100") + "::/home:/bin/sh\n";
    }
    return passwd;
}

QByteArray longGroupGroup(int members)
{
    QByteArrayList names;
    for (int member = 0; member < members; ++member) {
        names.append("m" + QByteArray::number(member));
        if (member % 5 == 0) {
            names.append("m" + QByteArray::number(member));
        }
    }
    names.append("nobody-here");
    return "root:x:0:\nusers:x:100:m1\nlong:x:500:" + names.join(',') + "\n";
}

QByteArray withoutLinesOf(const QByteArray &content, const QByteArray &name)
{
    QByteArrayList kept;
    for (const QByteArray &line : content.split('\n')) {
        if (!line.startsWith(QByteArray(name + ':'))) {
            kept.append(line);
        }
    }
    return kept.join('\n');
}

QStringList rowNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names.append(model.index(row, 0).data().toString());
    }
    return names;
}

const AccountGenerator &manyAccountsDatabase()
{
    // Few groups and one membership each: every account costs a getgrouplist()
    // over the whole group file, and the test must stay quick.
    static const AccountGenerator generator(manyAccounts, 20, 1, AccountGenerator::SharedPrimaryGroup);
    return generator;
}
}

class AccountScaleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void enumerationMatchesRecordByRecord_data();
    void enumerationMatchesRecordByRecord();
    void groupListingMatchesRecordByRecord_data();
    void groupListingMatchesRecordByRecord();
    void membersListedOncePerGroup();
    void separateEnumerationsReadAnew();
    void loadsManyAccounts();
    void filtersManyAccounts_data();
    void filtersManyAccounts();
    void filtersManyGroups_data();
    void filtersManyGroups();

private:
    std::unique_ptr<UserListModel> m_userModel;
    std::unique_ptr<GroupListModel> m_groupModel;
    QStringList m_loadWarnings;
};

void AccountScaleTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // One load for all the tests of many accounts: it is the slow part.
    QVERIFY(manyAccountsDatabase().install());
    WarningCapture capture;
    m_userModel = std::make_unique<UserListModel>(GroupInfo::getGroup(QStringLiteral("team00000")), QStringList());
    m_groupModel = std::make_unique<GroupListModel>();
    m_loadWarnings = capture.warnings();
}

void AccountScaleTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void AccountScaleTest::enumerationMatchesRecordByRecord_data()
{
    QTest::addColumn<QByteArray>("passwd");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<bool>("groupReadable");
    QTest::addColumn<QByteArray>("nsswitch");
    QTest::addColumn<bool>("nsswitchReadable");

    struct Databases {
        const char *name;
        QByteArray passwd;
        QByteArray group;
        bool groupReadable;
    };
    const QByteArray snapshotPasswd = testData(QStringLiteral("records/snapshot/passwd"));
    const QByteArray snapshotGroup = testData(QStringLiteral("records/snapshot/group"));
    const AccountGenerator spread(150, 15, 3, AccountGenerator::SpreadPrimaryGroups);
    const AccountGenerator own(150, 15, 3, AccountGenerator::OwnPrimaryGroups);
    const AccountGenerator shared(150, 15, 3, AccountGenerator::SharedPrimaryGroup);
    const Databases databases[] = {
        {"record fixture", testData(QStringLiteral("records/passwd")), testData(QStringLiteral("records/group")), true},
        {"duplicates and missing groups", snapshotPasswd, snapshotGroup, true},
        // Each record warns once for the missing group, as it did alone.
        {"no kelmo-admin", snapshotPasswd, withoutLinesOf(snapshotGroup, "kelmo-admin"), true},
        {"compat markers and broken lines", snapshotPasswd, testData(QStringLiteral("records/snapshot/markers-group")), true},
        {"group file unreadable", snapshotPasswd, snapshotGroup, false},
        {"generated, primary groups among the teams", spread.passwd(), spread.group(), true},
        {"generated, own primary groups", own.passwd(), own.group(), true},
        {"generated, one shared primary group", shared.passwd(), shared.group(), true},
    };

    // Only where glibc asks the files first may the enumeration answer from
    // its own reading of the group file; elsewhere it must ask glibc, and
    // either way the records and warnings are those of single lookups.
    struct NameServices {
        const char *name;
        QByteArray configuration;
        bool readable;
    };
    const NameServices configurations[] = {
        {"files", "passwd: files\ngroup: files\n", true},
        {"files then systemd", "passwd: files\ngroup: files systemd\n", true},
        {"systemd then files", "passwd: files\ngroup: systemd files\n", true},
        {"files with a merge action", "passwd: files\ngroup: files [SUCCESS=merge] systemd\n", true},
        {"compat", "passwd: files\ngroup: compat\n", true},
        // glibc takes an unreadable file for a missing one: its defaults apply.
        {"no nsswitch.conf", SystemFixture::defaultContent(SystemFixture::NsswitchConf), false},
    };

    for (const Databases &database : databases) {
        for (const NameServices &configuration : configurations) {
            QTest::addRow("%s, %s", database.name, configuration.name)
                << database.passwd << database.group << database.groupReadable << configuration.configuration << configuration.readable;
        }
    }
}

void AccountScaleTest::enumerationMatchesRecordByRecord()
{
    QFETCH(QByteArray, passwd);
    QFETCH(QByteArray, group);
    QFETCH(bool, groupReadable);
    QFETCH(QByteArray, nsswitch);
    QFETCH(bool, nsswitchReadable);
    QVERIFY(SystemFixture::writePasswd(passwd));
    QVERIFY(SystemFixture::writeGroup(group));
    QVERIFY(SystemFixture::setReadable(SystemFixture::Group, groupReadable));
    QVERIFY(SystemFixture::write(SystemFixture::NsswitchConf, nsswitch));
    QVERIFY(SystemFixture::setReadable(SystemFixture::NsswitchConf, nsswitchReadable));

    QStringList expectedWarnings;
    QList<UserInfo> expected;
    {
        WarningCapture capture;
        expected = usersRecordByRecord();
        expectedWarnings = capture.warnings();
    }
    QVERIFY(!expected.isEmpty());

    WarningCapture capture;
    const QList<UserInfo> users = UserInfo::getUsers();
    QCOMPARE(describe(users), describe(expected));
    QCOMPARE(capture.warnings(), expectedWarnings);
}

void AccountScaleTest::groupListingMatchesRecordByRecord_data()
{
    QTest::addColumn<QByteArray>("passwd");
    QTest::addColumn<QByteArray>("group");

    const AccountGenerator spread(150, 15, 3, AccountGenerator::SpreadPrimaryGroups);
    const AccountGenerator own(150, 15, 3, AccountGenerator::OwnPrimaryGroups);
    const AccountGenerator shared(150, 15, 3, AccountGenerator::SharedPrimaryGroup);
    QTest::newRow("record fixture") << testData(QStringLiteral("records/passwd")) << testData(QStringLiteral("records/group"));
    QTest::newRow("duplicates and missing groups") << testData(QStringLiteral("records/snapshot/passwd"))
                                                   << testData(QStringLiteral("records/snapshot/group"));
    QTest::newRow("compat markers and broken lines") << testData(QStringLiteral("records/snapshot/passwd"))
                                                     << testData(QStringLiteral("records/snapshot/markers-group"));
    QTest::newRow("generated, primary groups among the teams") << spread.passwd() << spread.group();
    QTest::newRow("generated, own primary groups") << own.passwd() << own.group();
    QTest::newRow("generated, one shared primary group") << shared.passwd() << shared.group();
    // Short and long member lists are merged in different ways.
    for (const int members : {3, 8, 16, 40}) {
        QTest::addRow("%d members named, some twice, and as many primary members", members) << longGroupPasswd(members) << longGroupGroup(members);
    }
}

void AccountScaleTest::groupListingMatchesRecordByRecord()
{
    QFETCH(QByteArray, passwd);
    QFETCH(QByteArray, group);
    QVERIFY(SystemFixture::writePasswd(passwd));
    QVERIFY(SystemFixture::writeGroup(group));

    const QStringList expected = groupsRecordByRecord();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(describe(GroupInfo::getGroups()), expected);
}

void AccountScaleTest::membersListedOncePerGroup()
{
    // Ten thousand records that each copied the member list of a group of
    // ten thousand would hold a hundred million names.
    QVERIFY(AccountGenerator(200, 10, 2, AccountGenerator::SharedPrimaryGroup).install());
    const QList<UserInfo> users = UserInfo::getUsers();
    QCOMPARE(users.size(), 200);
    const QStringList &members = users.constFirst().primaryGroup().users();
    QCOMPARE(members.size(), 200);
    for (const UserInfo &user : users) {
        // Shared lists hold the same elements, not equal ones.
        QCOMPARE(&user.primaryGroup().users().constFirst(), &members.constFirst());
        QCOMPARE(&user.groups().constFirst().users().constFirst(), &members.constFirst());
    }
}

void AccountScaleTest::separateEnumerationsReadAnew()
{
    const AccountGenerator generator(30, 3, 1, AccountGenerator::SharedPrimaryGroup);
    QVERIFY(generator.install());
    QCOMPARE(UserInfo::getUsers().constFirst().primaryGroup().users().size(), 30);

    QVERIFY(SystemFixture::writePasswd(generator.passwd() + "late:x:5000:100::/home/late:/bin/sh\n"));
    const QList<UserInfo> users = UserInfo::getUsers();
    QCOMPARE(users.size(), 31);
    QVERIFY(users.constFirst().primaryGroup().users().contains(QStringLiteral("late")));
}

void AccountScaleTest::loadsManyAccounts()
{
    const AccountGenerator &generator = manyAccountsDatabase();
    QVERIFY(generator.install());
    QCOMPARE(m_loadWarnings, QStringList());

    // The model's records are those of UserInfo::getUsers(), sorted by
    // name, which is the generator's order.
    m_userModel->setFilter(UserListModel::All);
    QCOMPARE(m_userModel->rowCount(), manyAccounts);
    for (int account = 0; account < manyAccounts; ++account) {
        const UserInfo &user = *m_userModel->user(m_userModel->index(account, UserListModel::NameColumn));
        QCOMPARE(user.name(), generator.userName(account));
        QCOMPARE(user.uid(), generator.uid(account));
        QCOMPARE(user.isKelmoAdmin(), generator.isAdministrator(account));
        QCOMPARE(user.primaryGroup().name(), generator.primaryGroupName(account));
        QStringList groupNames = user.groupNames();
        QStringList expectedGroupNames = generator.groupNames(account);
        groupNames.sort();
        expectedGroupNames.sort();
        QCOMPARE(groupNames, expectedGroupNames);
    }

    // A record-by-record lookup of ten thousand accounts would read
    // /etc/passwd some fifty thousand times; a sample of them does.
    for (int account : {0, 1, 2, 777, 5000, manyAccounts - 1}) {
        const UserInfo &user = *m_userModel->user(m_userModel->index(account, UserListModel::NameColumn));
        QCOMPARE(describe(user), describe(UserInfo::getUser(generator.userName(account))));
    }
}

void AccountScaleTest::filtersManyAccounts_data()
{
    QTest::addColumn<UserListModel::Filter>("filter");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("expected");

    const AccountGenerator &generator = manyAccountsDatabase();
    QStringList all, ordinary, system, administrators, selected, unselected;
    for (int account = 0; account < manyAccounts; ++account) {
        const QString name = generator.userName(account);
        all.append(name);
        (generator.isSystemAccount(account) ? system : ordinary).append(name);
        if (generator.isAdministrator(account)) {
            administrators.append(name);
        }
        (account % 3 == 0 ? selected : unselected).append(name);
    }
    QTest::newRow("All") << UserListModel::All << selected << all;
    QTest::newRow("Ordinary") << UserListModel::Ordinary << selected << ordinary;
    QTest::newRow("System") << UserListModel::System << selected << system;
    QTest::newRow("Administrators") << UserListModel::Administrators << selected << administrators;
    QTest::newRow("Selected") << UserListModel::Selected << selected << selected;
    QTest::newRow("Unselected") << UserListModel::Unselected << selected << unselected;
    QTest::newRow("Selected, nothing ticked") << UserListModel::Selected << QStringList() << QStringList();
}

void AccountScaleTest::filtersManyAccounts()
{
    QFETCH(UserListModel::Filter, filter);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, expected);

    // The rows come from the records the model loaded in initTestCase().
    m_userModel->setSelectedUserNames(selection);
    m_userModel->setFilter(filter);
    QCOMPARE(rowNames(*m_userModel), expected);
    QCOMPARE(m_userModel->selectedUserNames(), selection);
}

void AccountScaleTest::filtersManyGroups_data()
{
    QTest::addColumn<GroupListModel::Filter>("filter");
    QTest::addColumn<QStringList>("expected");

    QStringList all = manyAccountsDatabase().allGroupNames();
    all.sort();
    QStringList ordinary, system;
    for (const QString &name : std::as_const(all)) {
        // "users" and "kelmo-admin" have system GIDs, the teams do not.
        (name.startsWith(QLatin1String("team")) ? ordinary : system).append(name);
    }
    QTest::newRow("All") << GroupListModel::All << all;
    QTest::newRow("Ordinary") << GroupListModel::Ordinary << ordinary;
    QTest::newRow("System") << GroupListModel::System << system;
}

void AccountScaleTest::filtersManyGroups()
{
    QFETCH(GroupListModel::Filter, filter);
    QFETCH(QStringList, expected);

    m_groupModel->setFilter(filter);
    QCOMPARE(rowNames(*m_groupModel), expected);
    const int usersRow = expected.indexOf(QStringLiteral("users"));
    if (usersRow >= 0) {
        QCOMPARE(m_groupModel->group(m_groupModel->index(usersRow, 0))->users().size(), manyAccounts);
    }
}

QTEST_MAIN(AccountScaleTest)

#include "accountscaletest.moc"
