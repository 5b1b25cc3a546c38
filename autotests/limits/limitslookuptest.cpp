/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userinfo.h>

#include "limitstesthelpers.h"
#include "systemfixture.h"

#include <QTest>

namespace
{
// A parser over @p content as the main file.
bool readConf(const QByteArray &content, LimitsParser &parser)
{
    // The error text is dropped: callers learn only that writing or reading failed.
    QString error;
    // The file has to be written before the parser reads it. If writing fails, && skips the read,
    // so an older file is not parsed by mistake.
    return SystemFixture::writeLimitsConf(content) && parser.readLimitsConf(error);
}

// Keeps the order of the groups, which matters because group lines are searched in that order.
QList<unsigned int> gids(const QList<GroupInfo> &groups)
{
    QList<unsigned int> result;
    for (const GroupInfo &group : groups) {
        result.append(group.gid());
    }
    return result;
}
}

// Pins which line of a limits file supplies the value for a user or a group. Each row writes a
// small file, reads it into a new parser and asks getItem() for one item. For a user the order is:
// own name, "@" groups, "%" groups for "maxlogins", UID forms, GID forms, then the wildcard. For a
// group it starts at the "@" line and leaves out UID forms. Within one kind of UID or GID form the
// first applicable line of the file wins.
class LimitsLookupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void accounts();
    void userLookup_data();
    void userLookup();
    void groupLookup_data();
    void groupLookup();
    void stockFile_data();
    void stockFile();
    void nothingRead();
};

void LimitsLookupTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void LimitsLookupTest::init()
{
    // Runs before every data row. stockFile() writes other account files, so the fixture accounts
    // have to be loaded anew for the tests and rows that follow.
    QVERIFY(loadAccountDatabases(QStringLiteral("limits")));
}

void LimitsLookupTest::accounts()
{
    // What the tables below take for granted about the fixture accounts.
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    QCOMPARE(alice.uid(), 1000u);
    QCOMPARE(alice.gid(), 100u);
    // The primary group comes first, and zeta stands before alpha. That is not alphabetical, so
    // the group order rows can tell this order from a sorted one.
    QCOMPARE(alice.groupNames(), QStringList({QStringLiteral("users"), QStringLiteral("zeta"), QStringLiteral("alpha")}));
    QCOMPARE(gids(alice.groups()), QList<unsigned int>({100, 300, 301}));

    const UserInfo bob = UserInfo::getUser(QStringLiteral("bob"));
    QCOMPARE(bob.uid(), 1001u);
    QCOMPARE(bob.gid(), 20u);
    // Bob's primary group is 20 and 27 is a further one. The GID rows need both kinds to show that
    // ranges look at the first only.
    QCOMPARE(gids(bob.groups()), QList<unsigned int>({20, 27}));

    const UserInfo toor = UserInfo::getUser(QStringLiteral("toor"));
    // UID 0 under a name other than root, for the rows that show the root rule goes by name and
    // not by number.
    QCOMPARE(toor.uid(), 0u);
    QCOMPARE(toor.groupNames(), QStringList({QStringLiteral("root")}));
}

// Each row names the file content, the account, the item and the expected value as describeValue()
// writes it: the type, then the value, or "null" when no line applies.
void LimitsLookupTest::userLookup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");

    const auto row = [](const char *name, const QByteArray &content, const char *user, const char *item, const char *value) {
        QTest::newRow(name) << content << QString::fromLatin1(user) << QString::fromLatin1(item) << QString::fromLatin1(value);
    };
    // Put beside a line under test, this tells two outcomes apart: 7 means that the line did not
    // apply, while 1 means that it did.
    const QByteArray fallback("*         soft nofile 7\n");

    // The user's own line.
    row("own line after wildcard", "* soft nofile 1\nalice soft nofile 2\n", "alice", "nofile", "int 2");
    // With the row before it, shows that the position in the file does not matter between an own
    // line and the wildcard.
    row("own line before wildcard", "alice soft nofile 2\n* soft nofile 1\n", "alice", "nofile", "int 2");
    row("own line over group", "@zeta soft nofile 1\nalice soft nofile 2\n", "alice", "nofile", "int 2");
    row("own line over UID form", ":1000 soft nofile 1\nalice soft nofile 2\n", "alice", "nofile", "int 2");
    row("other user's line", "bob soft nofile 2\n" + fallback, "alice", "nofile", "int 7");
    row("name in other case", "Alice soft nofile 2\n" + fallback, "alice", "nofile", "int 7");
    // There is no wildcard here, so the unmatched item name shows as "null".
    row("item in other case", "alice soft Nofile 2\n", "alice", "nofile", "null");
    row("soft line first", "alice soft nofile 1\nalice hard nofile 2\n", "alice", "nofile", "int 1");
    // Soft and hard are not ranked. The first own line for the item wins, so swapping the two
    // lines changes the result from 1 to 2.
    row("hard line first", "alice hard nofile 2\nalice soft nofile 1\n", "alice", "nofile", "int 2");
    // With "-" as the type the line is found like any other. The value of a path item stays text.
    row("path", "alice - chroot /srv/alice\n* - chroot /srv\n", "alice", "chroot", "text /srv/alice");

    // Groups, in the order the user's groups are listed.
    row("user's group order over line order", "@alpha soft nproc 1\n@zeta soft nproc 2\n", "alice", "nproc", "int 2");
    // Alice's groups are users, zeta, alpha, so the "@users" line wins although "@alpha" stands
    // first in the file.
    row("primary group first", "@alpha soft nproc 1\n@users soft nproc 2\n", "alice", "nproc", "int 2");
    row("later group", "@alpha soft nproc 1\n* soft nproc 9\n", "alice", "nproc", "int 1");
    row("group over wildcard", "* soft nproc 9\n@alpha soft nproc 1\n", "alice", "nproc", "int 1");
    // Both lines apply to alice: 1000 is in 1000 to 2000, and she is in alpha. The group name
    // wins, though it comes later.
    row("group over UID form", "1000:2000 soft nproc 1\n@alpha soft nproc 2\n", "alice", "nproc", "int 2");
    row("group over GID form", "@:301 soft nproc 1\n@alpha soft nproc 2\n", "alice", "nproc", "int 2");
    row("group of others", "@sudo soft nproc 1\n* soft nproc 9\n", "alice", "nproc", "int 9");
    // Without "@" the first field is a user name, even when a group is called that.
    row("group name without its at sign", "zeta soft nproc 1\n* soft nproc 9\n", "alice", "nproc", "int 9");

    // Root: only its own line.
    row("root and wildcard", "* soft core 0\n", "root", "core", "null");
    // The user root skips group lines, number forms and the wildcard. The next rows take these one
    // by one, and each must give "null".
    row("root and its group", "@root soft core 1\n", "root", "core", "null");
    row("root and UID forms", ":0 soft core 1\n0: soft core 2\n0:10 soft core 3\n", "root", "core", "null");
    row("root and GID forms", "@:0 soft core 1\n@0: soft core 2\n", "root", "core", "null");
    row("root and login group", "%root - maxlogins 1\n", "root", "maxlogins", "null");
    row("root's own line", "* soft core 0\nroot hard core 100000\n", "root", "core", "int 100000");
    // An account with UID 0 that is not called root is treated like any other user, so the
    // wildcard applies.
    row("UID 0 under another name and wildcard", "* soft core 5\n", "toor", "core", "int 5");
    row("UID 0 under another name and UID form", ":0 soft core 3\n* soft core 5\n", "toor", "core", "int 3");
    row("UID 0 under another name and group", "@root soft core 4\n* soft core 5\n", "toor", "core", "int 4");

    // Login groups: for "maxlogins" only, after the "@" lines.
    row("login group", "%zeta - maxlogins 3\n", "alice", "maxlogins", "int 3");
    // The "%" line is passed over for items other than "maxlogins", and the search goes on to the
    // wildcard.
    row("login group for another item", "%zeta soft nproc 3\n* soft nproc 9\n", "alice", "nproc", "int 9");
    // Zeta comes before alpha in alice's groups, yet alpha's line wins: all her "@" lines are
    // tried before the first "%" line.
    row("group line over login group", "%zeta - maxlogins 3\n@alpha - maxlogins 4\n", "alice", "maxlogins", "int 4");
    row("login groups in the user's group order", "%alpha - maxlogins 1\n%zeta - maxlogins 2\n", "alice", "maxlogins", "int 2");
    row("login group over UID form", "1000: - maxlogins 1\n%alpha - maxlogins 2\n", "alice", "maxlogins", "int 2");
    row("login group of others", "%sudo - maxlogins 2\n* - maxlogins 7\n", "alice", "maxlogins", "int 7");
    // "%" without a name matches no group and is not a wildcard either.
    row("lone percent sign", "% - maxlogins 2\n", "alice", "maxlogins", "null");

    // UID forms, for UID 1000.
    row("UID range", "1000:2000 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    // Both ends of a range are included, so 999:1000 and 1000:1000 cover UID 1000.
    row("UID range ending at the UID", "999:1000 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("UID range of one", "1000:1000 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("UID minimum", "500: soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("UID minimum equal", "1000: soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("exact UID", ":1000 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    // A number after the colon alone means exactly that UID, not a maximum. As a maximum, ":1000"
    // would look the same for alice, so ":999" and the wildcard's 7 settle only that it is no
    // minimum.
    row("exact other UID", ":999 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("UID minimum above", "1001: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("UID range above", "1001:2000 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("UID range below", "0:999 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // The ends are not swapped: nothing is both at least 2000 and at most 500.
    row("backwards UID range", "2000:500 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // A colon without numbers applies to nobody; it is not an open range.
    row("lone colon", ": soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // Reading stops after the digits of the maximum, so "1000:2000abc" still works as 1000 to
    // 2000.
    row("UID range and more", "1000:2000abc soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("leading zeros", "0001000: soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("largest UID as minimum", "4294967295: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // 4294967295 is the largest 32-bit value and must still be accepted. A signed 32-bit number
    // could not hold it.
    row("range up to the largest UID", "0:4294967295 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    // A number too large for a UID is not taken as 0.
    row("minimum too large", "99999999999: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("maximum too large", "500:99999999999 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // 4294967296 is 2 to the power of 32 and would wrap to 0 in 32 bits. The row uses toor because
    // UID 0 is where such a wrap would show, as 3 in place of 5.
    row("exact UID too large", ":4294967296 soft core 3\n* soft core 5\n", "toor", "core", "int 5");
    // The narrower range does not win. Both lines cover UID 1000, and the earlier one supplies the
    // value.
    row("first UID form that applies", "500: soft nofile 1\n1000:2000 soft nofile 2\n", "alice", "nofile", "int 1");
    row("UID form for another item", "1000: soft nproc 1\n" + fallback, "alice", "nofile", "int 7");
    row("UID form over wildcard", fallback + ":1000 soft nofile 1\n", "alice", "nofile", "int 1");

    // GID forms: ranges for the primary group (alice 100, bob 20), the exact
    // form for any group (bob is also in 27, alice in 300 and 301).
    row("GID range", "@100:200 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("GID minimum", "@50: soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("GID minimum above", "@101: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("exact primary GID", "@:100 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("exact GID of another group", "@:300 soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    // Alice is in 300 and 301, but the range is held against her primary GID 100 only.
    row("GID range of other groups only", "@300:301 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("GID minimum of other groups only", "@300: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // The exact form does look at further groups: bob's primary group is 20, and 27 still matches.
    row("exact GID of a member group", "@:27 soft nofile 1\n" + fallback, "bob", "nofile", "int 1");
    // The same group 27, now as the start of a range, no longer counts, since bob's primary GID 20
    // lies below it.
    row("GID range from a member group", "@27:30 soft nofile 1\n" + fallback, "bob", "nofile", "int 7");
    row("GID range of the primary group", "@20:25 soft nofile 1\n" + fallback, "bob", "nofile", "int 1");
    row("exact GID of no group", "@:28 soft nofile 1\n" + fallback, "bob", "nofile", "int 7");
    row("GID lone colon", "@: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    row("GID range and more", "@100:200x soft nofile 1\n" + fallback, "alice", "nofile", "int 1");
    row("GID minimum too large", "@99999999999: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // The counterpart of the UID row for toor: cut to 32 bits the number would be 0, the GID of
    // root.
    row("exact GID too large", "@:4294967296 soft core 3\n* soft core 5\n", "toor", "core", "int 5");
    row("UID form over GID form", "@100:200 soft nofile 1\n1000:2000 soft nofile 2\n", "alice", "nofile", "int 2");
    // UID forms are searched before GID forms as a whole, so the line order between the two kinds
    // has no effect.
    row("UID form over exact GID", "@:300 soft nofile 1\n:1000 soft nofile 2\n", "alice", "nofile", "int 2");
    // Exact and open forms share one search in file order: 301 matches through a further group
    // before "@100:" is reached.
    row("first GID form that applies", "@:301 soft nofile 1\n@100: soft nofile 2\n", "alice", "nofile", "int 1");
    row("GID form over wildcard", fallback + "@100: soft nofile 1\n", "alice", "nofile", "int 1");
    // Alice's UID is 1000 but her primary GID is 100, so taking this for a UID form would wrongly
    // give 1.
    row("GID form is not a UID form", "@1000: soft nofile 1\n" + fallback, "alice", "nofile", "int 7");
    // The reverse case: 100 to 200 holds her GID but not her UID.
    row("UID form is not a GID form", "100:200 soft nofile 1\n" + fallback, "alice", "nofile", "int 7");

    // The wildcard, last.
    row("wildcard", fallback, "alice", "nofile", "int 7");
    // Nothing applies, not even the wildcard, because its line is for another item. The result is
    // then a null value, not 0.
    row("no line for the item", fallback, "alice", "core", "null");
    row("empty file", QByteArray(), "alice", "core", "null");
}

void LimitsLookupTest::userLookup()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, user);
    QFETCH(QString, item);
    QFETCH(QString, value);

    // A new parser for each row, so no line from an earlier row can supply the value.
    LimitsParser parser;
    QVERIFY(readConf(content, parser));
    const UserInfo account = UserInfo::getUser(user);
    // Guards against a row that passes for the wrong reason: an account missing from the fixture
    // could otherwise look like one without a limit.
    QVERIFY(!account.isEmpty());
    // Compared as text, so the type counts too: the number 2 is "int 2", while a path is "text"
    // followed by the path.
    QCOMPARE(describeValue(parser.getItem(account, item)), value);
}

// The same form of table for groups. Most rows ask for sudo, whose GID is 27, with the wildcard's
// 7 again marking a line that did not apply.
void LimitsLookupTest::groupLookup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");

    const auto row = [](const char *name, const QByteArray &content, const char *group, const char *item, const char *value) {
        QTest::newRow(name) << content << QString::fromLatin1(group) << QString::fromLatin1(item) << QString::fromLatin1(value);
    };
    const QByteArray fallback("*         soft nproc 7\n");

    row("group line", "@sudo soft nproc 5\n" + fallback, "sudo", "nproc", "int 5");
    row("group line after wildcard", fallback + "@sudo soft nproc 5\n", "sudo", "nproc", "int 5");
    row("group line over GID form", "@20:30 soft nproc 1\n@sudo soft nproc 5\n", "sudo", "nproc", "int 5");
    row("other group's line", "@users soft nproc 5\n" + fallback, "sudo", "nproc", "int 7");
    // A line without "@" belongs to a user, so it is not used for the group of the same name.
    row("user line named like the group", "sudo soft nproc 5\n" + fallback, "sudo", "nproc", "int 7");
    row("group line in other case", "@Sudo soft nproc 5\n" + fallback, "sudo", "nproc", "int 7");
    row("path", "@users - chroot /srv/users\n", "users", "chroot", "text /srv/users");

    row("login group", "%sudo - maxlogins 2\n", "sudo", "maxlogins", "int 2");
    row("login group for another item", "%sudo soft nproc 2\n" + fallback, "sudo", "nproc", "int 7");
    // As for users, "@" goes before "%" whatever the line order.
    row("group line over login group", "%sudo - maxlogins 2\n@sudo - maxlogins 3\n", "sudo", "maxlogins", "int 3");
    row("login group over GID form", "@20:30 - maxlogins 1\n%sudo - maxlogins 2\n", "sudo", "maxlogins", "int 2");

    row("GID range", "@20:30 soft nproc 1\n" + fallback, "sudo", "nproc", "int 1");
    row("GID range of one", "@27:27 soft nproc 1\n" + fallback, "sudo", "nproc", "int 1");
    row("GID minimum", "@27: soft nproc 1\n" + fallback, "sudo", "nproc", "int 1");
    // 28 is one above the group's GID and 26, in the next row, one below, which tests both ends
    // closely.
    row("GID minimum above", "@28: soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    row("GID range below", "@0:26 soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    row("exact GID", "@:27 soft nproc 1\n" + fallback, "sudo", "nproc", "int 1");
    row("exact other GID", "@:28 soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    row("GID lone colon", "@: soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    row("GID range and more", "@20:30abc soft nproc 1\n" + fallback, "sudo", "nproc", "int 1");
    row("GID minimum too large", "@99999999999: soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    // Asked for the root group, since a number wrapped to 0 would match there.
    row("exact GID too large", "@:4294967296 soft core 3\n* soft core 5\n", "root", "core", "int 5");
    row("first GID form that applies", "@:27 soft nproc 1\n@20: soft nproc 2\n", "sudo", "nproc", "int 1");
    // UID forms are never used for a group. 27 lies in 27:30 and equals ":27", yet both rows fall
    // through to the wildcard.
    row("UID range", "27:30 soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");
    row("exact UID", ":27 soft nproc 1\n" + fallback, "sudo", "nproc", "int 7");

    // The root exception is for the user only: the group root takes the wildcard like other
    // groups.
    row("root group and wildcard", "* soft core 5\n", "root", "core", "int 5");
    row("wildcard", fallback, "sudo", "nproc", "int 7");
    row("no line for the item", fallback, "sudo", "core", "null");
}

void LimitsLookupTest::groupLookup()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, group);
    QFETCH(QString, item);
    QFETCH(QString, value);

    LimitsParser parser;
    QVERIFY(readConf(content, parser));
    const GroupInfo record = GroupInfo::getGroup(group);
    QVERIFY(!record.isEmpty());
    QCOMPARE(describeValue(parser.getItem(record, item)), value);
}

void LimitsLookupTest::stockFile_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");

    QTest::newRow("root's core") << QStringLiteral("root") << QStringLiteral("core") << QStringLiteral("int 100000");
    // "rss" is not in the item catalogue, yet lines for it are read and found: alice gets 10000
    // below. The user root gets "null" here.
    QTest::newRow("root's rss") << QStringLiteral("root") << QStringLiteral("rss") << QStringLiteral("null");
    QTest::newRow("alice's core") << QStringLiteral("alice") << QStringLiteral("core") << QStringLiteral("int 0");
    QTest::newRow("alice's rss") << QStringLiteral("alice") << QStringLiteral("rss") << QStringLiteral("int 10000");
    QTest::newRow("alice's nproc") << QStringLiteral("alice") << QStringLiteral("nproc") << QStringLiteral("null");
    QTest::newRow("student's nproc") << QStringLiteral("student") << QStringLiteral("nproc") << QStringLiteral("int 20");
    QTest::newRow("student's maxlogins") << QStringLiteral("student") << QStringLiteral("maxlogins") << QStringLiteral("int 4");
    QTest::newRow("faculty's nproc") << QStringLiteral("faculty") << QStringLiteral("nproc") << QStringLiteral("int 20");
    QTest::newRow("ftp's chroot") << QStringLiteral("ftp") << QStringLiteral("chroot") << QStringLiteral("text /ftp");
    // An ordinary 0 is a value of its own and must not be confused with "null", the answer when no
    // line applies.
    QTest::newRow("ftp's nproc") << QStringLiteral("ftp") << QStringLiteral("nproc") << QStringLiteral("int 0");
}

void LimitsLookupTest::stockFile()
{
    QFETCH(QString, user);
    QFETCH(QString, item);
    QFETCH(QString, value);

    // The stock file's own examples, for accounts it names.
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("limits/passwd"))
                                       + "student:x:2000:2000::/home/student:/bin/sh\n"
                                         "faculty:x:2001:2001::/home/faculty:/bin/sh\n"
                                         "ftp:x:120:65534::/srv/ftp:/usr/sbin/nologin\n"));
    // Written after init() has loaded the fixture and before the accounts are looked up. The added
    // groups give the three new users an entry for their primary GIDs 2000, 2001 and 65534.
    QVERIFY(SystemFixture::writeGroup(testData(QStringLiteral("limits/group")) + "student:x:2000:\nfaculty:x:2001:\nnogroup:x:65534:\n"));
    LimitsParser parser;
    QVERIFY(readConf(testData(QStringLiteral("limits/limits.conf")), parser));
    QCOMPARE(describeValue(parser.getItem(UserInfo::getUser(user), item)), value);
}

void LimitsLookupTest::nothingRead()
{
    // The wildcard line fits alice and the "@users" line fits the group, so a null answer below
    // cannot come from a file without suitable lines.
    QVERIFY(SystemFixture::writeLimitsConf("* soft core 1\n@users soft core 1\n"));
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    const GroupInfo users = GroupInfo::getGroup(QStringLiteral("users"));

    LimitsParser parser;
    // Creating a parser or asking it does not read the file; that takes a call to
    // readLimitsConf().
    QVERIFY(parser.getItem(alice, QStringLiteral("core")).isNull());
    QVERIFY(parser.getItem(users, QStringLiteral("core")).isNull());

    // A read that failed on the main file leaves nothing to find.
    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    QString error;
    // The file still has the matching lines but cannot be opened for reading, so the call must
    // report failure.
    QVERIFY(!parser.readLimitsConf(error));
    // The same parser is asked again, because a failed read must not leave it with part of the
    // content.
    QVERIFY(parser.getItem(alice, QStringLiteral("core")).isNull());
    QVERIFY(parser.getItem(users, QStringLiteral("core")).isNull());
}

QTEST_GUILESS_MAIN(LimitsLookupTest)

#include "limitslookuptest.moc"
