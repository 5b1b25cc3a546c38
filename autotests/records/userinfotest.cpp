/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userinfo.h>

#include "recordtesthelpers.h"
#include "systemfixture.h"
#include "warningcapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

namespace
{
// Compared as a whole message in withoutAdministratorsGroup(), which counts it apart from the same
// message with no name after the colon.
const QString noAdminGroupWarning = QStringLiteral("GroupInfo: unable to find group entry by name: kelmo-admin");

// Compares field by field, so that a failure names the getter that differs. A failed QCOMPARE
// leaves only this function: a caller that goes on afterwards, as in a loop, has to ask
// QTest::currentTestFailed() itself.
void compareRecords(const UserInfo &actual, const UserInfo &expected)
{
    QCOMPARE(actual.name(), expected.name());
    QCOMPARE(actual.gecos(), expected.gecos());
    QCOMPARE(actual.home(), expected.home());
    QCOMPARE(actual.shell(), expected.shell());
    QCOMPARE(actual.uid(), expected.uid());
    QCOMPARE(actual.gid(), expected.gid());
    QCOMPARE(actual.groups(), expected.groups());
    QCOMPARE(actual.primaryGroup(), expected.primaryGroup());
    QCOMPARE(actual.isKelmoAdmin(), expected.isKelmoAdmin());
}

// glibc reads nsswitch.conf again when its size or times change; two
// configurations of one size written within a tick of the clock would look
// the same to it, so each gets a modification time of its own.
bool writeNsswitchConf(const QByteArray &content)
{
    // Static, so that the time grows over all calls in the process: the first configuration gets
    // 1000000001, the second 1000000002.
    static time_t distinctTime = 1000000000;
    if (!SystemFixture::write(SystemFixture::NsswitchConf, content)) {
        return false;
    }
    // Braced initialisers are evaluated from left to right, so the access time and the
    // modification time both get the incremented value.
    const timespec times[2] = {{++distinctTime, 0}, {distinctTime, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(SystemFixture::path(SystemFixture::NsswitchConf)).constData(), times, 0) == 0;
}
}

// The tests compare what the public lookups return with the account databases of "records", which
// init() puts in place before each test function and each data row. A test may therefore rewrite
// passwd or group for its own purpose, and it has to do so before the lookup that should see the
// change.
class UserInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyRecord();
    void systemRule_data();
    void systemRule();
    void fieldsOfAnEntry();
    void latin1AndUtf8Decoding();
    void lookupByUid();
    void missingAccount_data();
    void missingAccount();
    void administrator_data();
    void administrator();
    void withoutAdministratorsGroup();
    void primaryGidWithoutGroup();
    void moreThanSixteenGroups();
    void groupsAreFullRecords();
    void allAccountsInFileOrder();
    void allAccountsMatchSingleLookups_data();
    void allAccountsMatchSingleLookups();
    void allAccountsWithoutPasswd();
    void reloadSeesChanges();
    void reloadOfVanishedAccount();
    void nullEntry();
};

void UserInfoTest::initTestCase()
{
    // Qt Test runs no test function once initTestCase() has failed or skipped, so the fixture is
    // asked for here and not in each test.
    KELMO_REQUIRE_FIXTURE();
}

void UserInfoTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("records")));
}

void UserInfoTest::emptyRecord()
{
    const UserInfo record;
    verifyEmptyRecord(record, &UserInfo::uid);
    // A failure inside the helper returns only from the helper; without this the checks below
    // would run on a record already known to be wrong.
    if (QTest::currentTestFailed()) {
        return;
    }
    // isNull() is stricter than isEmpty(): a field that was set to an empty string would fail
    // here.
    QVERIFY(record.gecos().isNull());
    QVERIFY(record.home().isNull());
    QVERIFY(record.shell().isNull());
    QVERIFY(record.groups().isEmpty());
    QVERIFY(record.groupNames().isEmpty());
    QVERIFY(record.primaryGroup().isEmpty());
    QCOMPARE(record.gid(), 0u);
    QVERIFY(!record.isKelmoAdmin());
}

void UserInfoTest::systemRule_data()
{
    // The rows have to fill the columns name, id and system, which systemRule() fetches.
    addSystemRuleRows("UID", QStringLiteral("nobody"));
}

void UserInfoTest::systemRule()
{
    QFETCH(QString, name);
    QFETCH(unsigned int, id);
    QFETCH(bool, system);

    const UserInfo record = UserInfo::getUser(name);
    // A name that finds no account gives UID 0, so a row with another number fails here and not at
    // the rule below.
    QCOMPARE(record.uid(), id);
    QCOMPARE(record.isSystem(), system);
}

void UserInfoTest::fieldsOfAnEntry()
{
    const UserInfo record = UserInfo::getUser(QStringLiteral("first"));
    QCOMPARE(record.name(), QStringLiteral("first"));
    QCOMPARE(record.uid(), 1000u);
    QCOMPARE(record.gid(), 1000u);
    QCOMPARE(record.home(), QStringLiteral("/home/first"));
    QCOMPARE(record.shell(), QStringLiteral("/bin/bash"));
    QCOMPARE(record.primaryGroup().name(), QStringLiteral("first"));
    // The lists are compared in order: the primary group comes first, then the group that lists
    // the account, each of them once.
    QCOMPARE(record.groupNames(), (QStringList{QStringLiteral("first"), QStringLiteral("twice")}));
    QVERIFY(!record.isKelmoAdmin());
}

void UserInfoTest::latin1AndUtf8Decoding()
{
    const UserInfo utf8 = UserInfo::getUser(QStringLiteral("first"));
    // The field is read as UTF-8; the commas are part of it and stay, the trailing ones too.
    QCOMPARE(utf8.gecos(), QStringLiteral("Ёлка Ünïcødé,Room 1,,"));

    // The same bytes in the home field are Latin-1, one character a byte.
    QVERIFY(SystemFixture::writePasswd("caf\xe9:x:1700:1000:\xc3\x9c:/home/caf\xe9/\xc3\x9c:/bin/sh\n"));
    // The name has to reach the file as the single byte E9. Encoded as UTF-8 it would be C3 A9 and
    // match no line.
    const UserInfo latin1 = UserInfo::getUser(QStringLiteral("caf\u00e9"));
    QCOMPARE(latin1.name(), QStringLiteral("caf\u00e9"));
    QCOMPARE(latin1.gecos(), QStringLiteral("\u00dc"));
    // The bytes C3 9C, one character in the field above, become two here: U+00C3 and U+009C.
    QCOMPARE(latin1.home(), QStringLiteral("/home/caf\u00e9/\u00c3\u009c"));
}

void UserInfoTest::lookupByUid()
{
    WarningCapture capture;
    compareRecords(UserInfo::getUser(1101u), UserInfo::getUser(QStringLiteral("adminbylist")));
    // Two empty records would pass the comparison above as well, so the name shows that the number
    // found an account.
    QCOMPARE(UserInfo::getUser(1101u).name(), QStringLiteral("adminbylist"));
    QVERIFY(capture.warnings().isEmpty());
}

void UserInfoTest::missingAccount_data()
{
    // A QVariant, because the rows mix names with a number; the test's generic lambda then picks
    // the getUser() overload for the type of the key.
    QTest::addColumn<QVariant>("key");

    QTest::newRow("name") << QVariant(QStringLiteral("nosuchuser"));
    QTest::newRow("empty name") << QVariant(QString());
    // A line without a colon is no entry, so its whole text must not be found as a name either.
    QTest::newRow("name of a broken line") << QVariant(QStringLiteral("this line has no fields at all"));
    QTest::newRow("uid") << QVariant(4242u);
}

void UserInfoTest::missingAccount()
{
    QFETCH(QVariant, key);

    WarningCapture capture;
    const UserInfo record = lookUpByKey(key, [](const auto &nameOrUid) {
        return UserInfo::getUser(nameOrUid);
    });
    QVERIFY(record.isEmpty());
    // 0 is root's UID too: only isEmpty() tells a missing account from root.
    QCOMPARE(record.uid(), 0u);
    QVERIFY(record.groups().isEmpty());
    // A missing account is no reason for a warning, unlike a primary GID without a group, which
    // primaryGidWithoutGroup() expects to be reported.
    QCOMPARE(capture.warnings(), QStringList());
}

void UserInfoTest::administrator_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("administrator");

    QTest::newRow("listed in kelmo-admin") << QStringLiteral("adminbylist") << true;
    // The group file does not list this account; its primary GID alone makes it an administrator.
    QTest::newRow("kelmo-admin as primary group only") << QStringLiteral("adminbyprimary") << true;
    QTest::newRow("ordinary account") << QStringLiteral("first") << false;
    // UID 0 by itself does not count: what matters is being in the group.
    QTest::newRow("root") << QStringLiteral("root") << false;
}

void UserInfoTest::administrator()
{
    QFETCH(QString, name);
    QFETCH(bool, administrator);

    const UserInfo record = UserInfo::getUser(name);
    QCOMPARE(record.isKelmoAdmin(), administrator);
    // The flag and the list of groups must give the same answer, for ordinary accounts as well.
    QCOMPARE(record.groupNames().contains(QStringLiteral("kelmo-admin")), administrator);
}

void UserInfoTest::withoutAdministratorsGroup()
{
    QByteArray groups = testData(QStringLiteral("records/group"));
    // The newline goes with the entry, so no empty line is left in the file. The text has to match
    // the test data exactly, since replace() changes nothing otherwise.
    groups.replace("kelmo-admin:x:4000:adminbylist\n", "");
    QVERIFY(SystemFixture::writeGroup(groups));

    WarningCapture capture;
    const QList<UserInfo> users = UserInfo::getUsers();
    QVERIFY(!users.isEmpty());
    for (const UserInfo &user : users) {
        QVERIFY2(!user.isKelmoAdmin(), qPrintable(user.name()));
    }
    // One lookup of the missing group per record, plus the primary group of
    // the two accounts whose primary GID has no entry now.
    QCOMPARE(capture.warnings().count(noAdminGroupWarning), users.size());
    // count() matches whole messages, so those that name kelmo-admin are not among these. The two
    // accounts are "adminbyprimary", whose GID 4000 has just lost its entry, and "orphan" with GID
    // 7777.
    QCOMPARE(capture.warnings().count(QStringLiteral("GroupInfo: unable to find group entry by name: ")), 2);
    // The total rules out any other message: for the 12 accounts of the file, 12 + 2 = 14.
    QCOMPARE(capture.warnings().size(), users.size() + 2);
}

void UserInfoTest::primaryGidWithoutGroup()
{
    WarningCapture capture;
    const UserInfo record = UserInfo::getUser(QStringLiteral("orphan"));
    QCOMPARE(record.gid(), 7777u);
    QVERIFY(record.primaryGroup().isEmpty());
    // The missing primary group leaves no empty entry in the list; the groups that list the
    // account are still found.
    QCOMPARE(record.groupNames(), QStringList{QStringLiteral("orphans")});
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("GroupInfo: unable to find group entry by name: ")});
}

void UserInfoTest::moreThanSixteenGroups()
{
    const UserInfo record = UserInfo::getUser(QStringLiteral("joiner"));
    // The whole list is compared, so one cut off at sixteen groups fails, and so does one in
    // another order.
    QCOMPARE(record.groupNames(), QStringList{QStringLiteral("joiner")} + joinerGroupNames());
}

void UserInfoTest::groupsAreFullRecords()
{
    // "first" is the primary group of first and adminbylist; its record in
    // the account carries those primary members, like a lookup by name.
    const UserInfo record = UserInfo::getUser(QStringLiteral("adminbylist"));
    // "first" by the primary GID and "kelmo-admin" by its member list.
    QCOMPARE(record.groups().size(), 2);
    for (const GroupInfo &group : record.groups()) {
        QCOMPARE(group, GroupInfo::getGroup(group.name()));
    }
    QCOMPARE(record.primaryGroup(), GroupInfo::getGroup(QStringLiteral("first")));
    QVERIFY(record.groups().contains(record.primaryGroup()));
}

void UserInfoTest::allAccountsInFileOrder()
{
    // The order is that of the lines in the file, not sorted by name or UID.
    QCOMPARE(recordNames(UserInfo::getUsers()),
             (QStringList{QStringLiteral("root"),
                          QStringLiteral("sysmax"),
                          QStringLiteral("nobody"),
                          QStringLiteral("first"),
                          QStringLiteral("highest"),
                          QStringLiteral("adminbyprimary"),
                          QStringLiteral("adminbylist"),
                          QStringLiteral("joiner"),
                          QStringLiteral("orphan"),
                          QStringLiteral("staffer"),
                          QStringLiteral("secondstaffer"),
                          QStringLiteral("thirdstaffer")}));
}

void UserInfoTest::allAccountsMatchSingleLookups_data()
{
    // An empty value leaves the configuration as init() set it up.
    QTest::addColumn<QByteArray>("nsswitch");
    // Who is listed first in "staff", found by name: its explicit member in
    // /etc/group, or the one of the source "kelmofixture".
    QTest::addColumn<QString>("firstStaffMember");

    const QString fromFile = QStringLiteral("thirdstaffer");
    const QString fromOtherSource = QStringLiteral("adminbylist");
    QTest::newRow("files alone") << QByteArray() << fromFile;
    QTest::newRow("files first") << QByteArray("passwd: files\ngroup: files kelmofixture\n") << fromFile;
    QTest::newRow("another source first") << QByteArray("passwd: files\ngroup: kelmofixture files\n") << fromOtherSource;
    // glibc never parses a last line without its newline.
    QTest::newRow("another source first, then files on a last line without its newline")
        << QByteArray("passwd: files\ngroup: kelmofixture files\ngroup: files") << fromOtherSource;
    QTest::newRow("files first, then another source on a last line without its newline")
        << QByteArray("passwd: files\ngroup: files kelmofixture\ngroup: kelmofixture files") << fromFile;
    // The newline is all that differs from the row before last: now the second group line is
    // parsed and replaces the first, so the files answer.
    QTest::newRow("another source first, then files on a last line") << QByteArray("passwd: files\ngroup: kelmofixture files\ngroup: files\n") << fromFile;
}

void UserInfoTest::allAccountsMatchSingleLookups()
{
    QFETCH(QByteArray, nsswitch);
    QFETCH(QString, firstStaffMember);

    // The other source lists other members in "staff" and "kelmo-admin".
    QTemporaryDir directory;
    // The directory is removed with this object, so it has to live until the last lookup of the
    // test.
    QVERIFY(directory.isValid());
    QFile otherGroups(directory.filePath(QStringLiteral("group")));
    QVERIFY(otherGroups.open(QIODevice::WriteOnly));
    // The names and GIDs are those of the local groups and only the members differ, so a member
    // tells which source has answered.
    otherGroups.write("staff:x:2000:adminbylist\nkelmo-admin:x:4000:staffer\n");
    // Closing writes out what QFile still buffers; the lookups below read the file by its path.
    otherGroups.close();
    qputenv("KELMO_NSS_FIXTURE_GROUP", QFile::encodeName(otherGroups.fileName()));
    if (!nsswitch.isEmpty()) {
        QVERIFY(writeNsswitchConf(nsswitch));
    }
    // Checks that the configuration is in effect before anything is compared; otherwise the rows
    // could all pass with the same source. value(0) gives an empty string, not an assertion, when
    // the group has no members.
    QCOMPARE(GroupInfo::getGroup(QStringLiteral("staff")).users().value(0), firstStaffMember);

    // While the walk of /etc/passwd is under way, each record's group
    // lookups walk the same file again; no record may pick up another line.
    // And the listing may answer group lookups from its own reading of
    // /etc/group only where glibc would answer from it.
    const QList<UserInfo> users = UserInfo::getUsers();
    QVERIFY(!users.isEmpty());
    for (const UserInfo &user : users) {
        compareRecords(user, UserInfo::getUser(user.name()));
        if (QTest::currentTestFailed()) {
            // The failure message of compareRecords() shows the differing values but not whose
            // record it was.
            qWarning("record of %s differs", qPrintable(user.name()));
            return;
        }
    }
}

void UserInfoTest::allAccountsWithoutPasswd()
{
    QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, false));
    WarningCapture capture;
    QVERIFY(UserInfo::getUsers().isEmpty());
    // One message for the whole listing, and none about groups, since no record is built.
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("UserInfo: unable to open /etc/passwd")});
}

void UserInfoTest::reloadSeesChanges()
{
    UserInfo record = UserInfo::getUser(QStringLiteral("first"));
    QVERIFY(!record.isKelmoAdmin());

    QByteArray accounts = testData(QStringLiteral("records/passwd"));
    // Only passwd changes. The UID goes from 1000 to 1010 and the GID from 1000 to 4000, that of
    // kelmo-admin, while the group file stays as it was.
    accounts.replace("first:x:1000:1000:Ёлка Ünïcødé,Room 1,,:/home/first:/bin/bash", "first:x:1010:4000:Renamed:/srv/first:/bin/zsh");
    QVERIFY(SystemFixture::writePasswd(accounts));

    record.reload();
    QCOMPARE(record.name(), QStringLiteral("first"));
    // The record is found again by its name: its old UID, 1000, no longer leads to this line.
    QCOMPARE(record.uid(), 1010u);
    QCOMPARE(record.gid(), 4000u);
    QCOMPARE(record.gecos(), QStringLiteral("Renamed"));
    QCOMPARE(record.home(), QStringLiteral("/srv/first"));
    QCOMPARE(record.shell(), QStringLiteral("/bin/zsh"));
    QCOMPARE(record.primaryGroup().name(), QStringLiteral("kelmo-admin"));
    // "first" neither lists the account nor is its primary group any more.
    QCOMPARE(record.groupNames(), (QStringList{QStringLiteral("kelmo-admin"), QStringLiteral("twice")}));
    QVERIFY(record.isKelmoAdmin());
}

void UserInfoTest::reloadOfVanishedAccount()
{
    UserInfo record = UserInfo::getUser(QStringLiteral("adminbylist"));
    // Taken before the file changes, to hold the values that reload() has to leave in place.
    const UserInfo before = record;
    QVERIFY(SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\n"));

    WarningCapture capture;
    record.reload();
    // A reload that finds no account keeps the old fields and does not turn the record into an
    // empty one.
    compareRecords(record, before);
    QVERIFY(capture.warnings().isEmpty());
}

void UserInfoTest::nullEntry()
{
    // The cast selects the overload that takes a passwd entry.
    QVERIFY(UserInfo::getUser(static_cast<passwd *>(nullptr)).isEmpty());
    QVERIFY(UserInfo::getUserGroups(nullptr).isEmpty());
}

// The tests need no display: this main sets up a QCoreApplication.
QTEST_GUILESS_MAIN(UserInfoTest)

#include "userinfotest.moc"
