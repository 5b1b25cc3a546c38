/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/groupinfo.h>

#include "recordtesthelpers.h"
#include "systemfixture.h"
#include "warningcapture.h"

#include <QTest>

#include <algorithm>
#include <vector>

#include <grp.h>

namespace
{
// A libc entry made by hand, for the record built straight from an entry.
GroupInfo fromEntry(const char *name, gid_t gid, std::initializer_list<const char *> members)
{
    // struct group takes its members as an array of writable char pointers, so the list is copied
    // into one here. The vector stays alive until getGroup() has returned, which keeps gr_mem
    // valid for the whole call.
    std::vector<char *> memberPointers;
    for (const char *member : members) {
        memberPointers.push_back(const_cast<char *>(member));
    }
    // libc marks the end of gr_mem with a null pointer, not with a count. Without it a reader of
    // the entry would run past the vector, even for an empty member list.
    memberPointers.push_back(nullptr);
    group entry = {};
    entry.gr_name = const_cast<char *>(name);
    entry.gr_passwd = const_cast<char *>("x");
    entry.gr_gid = gid;
    entry.gr_mem = memberPointers.data();
    return GroupInfo::getGroup(&entry);
}
}

// Checks GroupInfo against passwd and group databases that init() loads before each test, so a
// test may rewrite or hide a file and leave it that way. Lookups by name, by GID and through the
// full list have to agree on one record. Tests that expect warnings, or their absence, create a
// WarningCapture just before the call in question and compare the complete list of texts.
class GroupInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyRecord();
    void systemRule_data();
    void systemRule();
    void fullRecordMembers_data();
    void fullRecordMembers();
    void recordFromEntryKeepsMembersAsListed();
    void recordFromNullEntry();
    void notFound_data();
    void notFound();
    void warningsCarryNoContext();
    void allGroupsInFileOrder();
    void allGroupsWithoutPasswd();
    void allGroupsWithoutGroupFile();
    void primaryGroupTable();
    void isPrimaryOf_data();
    void isPrimaryOf();
    void equality_data();
    void equality();
    void reloadSeesChanges();
    void reloadOfVanishedGroup();
    void latin1Names();
};

// QtTest runs this once, before the first init(). A failure or skip here keeps the test functions
// from running at all.
void GroupInfoTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

// QtTest calls this before each test function and again before each row of a data-driven one.
// There is no cleanup() to undo what a test wrote, so the next test depends on this load.
void GroupInfoTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("records")));
}

void GroupInfoTest::emptyRecord()
{
    const GroupInfo record;
    verifyEmptyRecord(record, &GroupInfo::gid);
    // A failed check inside verifyEmptyRecord() returns from that helper only, so the failure has
    // to be looked up here to end the test.
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(record.users().isEmpty());
    // root's primary GID is 0 too, but an empty record is nobody's group.
    QVERIFY(!record.isPrimaryOf(QStringLiteral("root")));
}

// The shared helper makes the rows for both record classes, and this test supplies its ID label
// and a group name. The rows have to provide the columns "name", "id" and "system" with the types
// systemRule() fetches.
void GroupInfoTest::systemRule_data()
{
    addSystemRuleRows("GID", QStringLiteral("nogroup"));
}

void GroupInfoTest::systemRule()
{
    QFETCH(QString, name);
    QFETCH(unsigned int, id);
    QFETCH(bool, system);

    const GroupInfo record = GroupInfo::getGroup(name);
    // A record that was not found has GID 0 as well, so the comparison below could pass for a
    // missing group if this check were dropped.
    QVERIFY(!record.isEmpty());
    QCOMPARE(record.gid(), id);
    QCOMPARE(record.isSystem(), system);
}

// Expected order is the explicit members as the group file lists them, repeats dropped, followed
// by accounts that have the group as primary, in passwd order. For staff the file lists
// thirdstaffer and passwd yields staffer, secondstaffer, thirdstaffer; the last is already
// present, so the result is thirdstaffer, staffer, secondstaffer.
void GroupInfoTest::fullRecordMembers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned int>("gid");
    QTest::addColumn<QStringList>("members");

    // "ghost" has no account in the test passwd and is still a member, because explicit names are
    // taken without looking them up.
    QTest::newRow("explicit member that is also primary stays where listed")
        << QStringLiteral("first") << 1000u << QStringList{QStringLiteral("ghost"), QStringLiteral("adminbylist"), QStringLiteral("first")};
    QTest::newRow("primary members follow in passwd order")
        << QStringLiteral("staff") << 2000u << QStringList{QStringLiteral("thirdstaffer"), QStringLiteral("staffer"), QStringLiteral("secondstaffer")};
    QTest::newRow("name listed twice appears once") << QStringLiteral("twice") << 3000u << QStringList{QStringLiteral("staffer"), QStringLiteral("first")};
    QTest::newRow("one explicit, one primary member") << QStringLiteral("kelmo-admin") << 4000u
                                                      << QStringList{QStringLiteral("adminbylist"), QStringLiteral("adminbyprimary")};
    QTest::newRow("primary members only") << QStringLiteral("users") << 100u << QStringList{QStringLiteral("highest")};
    // The group "highest" is empty although an account of that name exists: that account has GID
    // 100 as primary and so appears under "users" in the row above. A shared name alone makes
    // nobody a member.
    QTest::newRow("no members at all") << QStringLiteral("highest") << 65535u << QStringList{};
}

// Fetches one group in three ways: by name, by GID and out of the full list. Only the first is
// checked field by field; the other two are compared with it as whole records, which includes the
// order of the members.
void GroupInfoTest::fullRecordMembers()
{
    QFETCH(QString, name);
    QFETCH(unsigned int, gid);
    QFETCH(QStringList, members);

    const GroupInfo byName = GroupInfo::getGroup(name);
    QCOMPARE(byName.name(), name);
    QCOMPARE(byName.gid(), gid);
    QCOMPARE(byName.users(), members);

    QCOMPARE(GroupInfo::getGroup(gid), byName);

    const QList<GroupInfo> all = GroupInfo::getGroups();
    const auto listed = std::find_if(all.cbegin(), all.cend(), [&name](const GroupInfo &group) {
        return group.name() == name;
    });
    // The iterator is dereferenced next, so a group absent from the list has to end the test here.
    QVERIFY(listed != all.cend());
    QCOMPARE(*listed, byName);
}

void GroupInfoTest::recordFromEntryKeepsMembersAsListed()
{
    // staffer has "staff" as primary group, but an entry alone names only
    // its explicit members, repeats included.
    const GroupInfo record = fromEntry("staff", 2000, {"staffer", "first", "staffer"});
    QCOMPARE(record.name(), QStringLiteral("staff"));
    QCOMPARE(record.gid(), 2000u);
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the QCOMPARE macro. A list with a single element does without them.
    QCOMPARE(record.users(), (QStringList{QStringLiteral("staffer"), QStringLiteral("first"), QStringLiteral("staffer")}));
}

void GroupInfoTest::recordFromNullEntry()
{
    // The cast selects the overload that takes a libc entry, since getGroup() also accepts a name
    // or a GID.
    QVERIFY(GroupInfo::getGroup(static_cast<group *>(nullptr)).isEmpty());
}

// A QVariant column lets one table hold names and GIDs. The GIDs carry the suffix u so that the
// variant stores an unsigned int, the type of a GID in these records.
void GroupInfoTest::notFound_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("warning");

    QTest::newRow("name") << QVariant(QStringLiteral("nosuchgroup")) << QStringLiteral("GroupInfo: unable to find group entry by name: nosuchgroup");
    QTest::newRow("empty name") << QVariant(QString()) << QStringLiteral("GroupInfo: unable to find group entry by name: ");
    // The name has to reach the warning unchanged. Used as a format string, it would make
    // printf-style code read and, for %n, write through arguments that were never passed.
    QTest::newRow("name with printf directives") << QVariant(QStringLiteral("%s%n%x"))
                                                 << QStringLiteral("GroupInfo: unable to find group entry by name: %s%n%x");
    QTest::newRow("gid") << QVariant(4242u) << QStringLiteral("GroupInfo: unable to find group entry by gid: 4242");
    // 4294967295 is the largest 32-bit unsigned value; printed through a signed type it would come
    // out as -1.
    QTest::newRow("largest gid") << QVariant(4294967295u) << QStringLiteral("GroupInfo: unable to find group entry by gid: 4294967295");
}

void GroupInfoTest::notFound()
{
    QFETCH(QVariant, key);
    QFETCH(QString, warning);

    WarningCapture capture;
    // The generic lambda is instantiated for the type of the key, and that type then picks the
    // matching getGroup() overload.
    const GroupInfo record = lookUpByKey(key, [](const auto &nameOrGid) {
        return GroupInfo::getGroup(nameOrGid);
    });
    QVERIFY(record.isEmpty());
    // GID 0 is also the GID of root's group, so callers can tell a failed lookup from root only by
    // isEmpty().
    QCOMPARE(record.gid(), 0u);
    // Comparing the complete list also proves that the lookup warns once and not several times.
    QCOMPARE(capture.warnings(), QStringList{warning});
}

void GroupInfoTest::warningsCarryNoContext()
{
    // Whatever the build type, a warning names no source file of ours.
    WarningCapture capture;
    GroupInfo::getGroup(QStringLiteral("nosuchgroup"));
    const QList<WarningCapture::Message> messages = capture.messages();
    // The count comes first because first() must not be called on an empty list.
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().hasContext);
}

// The list follows the order of the group file, sorted neither by name nor by GID.
// allGroupsWithoutPasswd() picks records by their position in this order, so a group added to the
// test data shifts its indexes too.
void GroupInfoTest::allGroupsInFileOrder()
{
    WarningCapture capture;
    const QStringList names = recordNames(GroupInfo::getGroups());
    const QStringList expected = QStringList{QStringLiteral("root"),
                                             QStringLiteral("sysmax"),
                                             QStringLiteral("nogroup"),
                                             QStringLiteral("users"),
                                             QStringLiteral("first"),
                                             QStringLiteral("highest"),
                                             QStringLiteral("kelmo-admin"),
                                             QStringLiteral("staff"),
                                             QStringLiteral("twice"),
                                             QStringLiteral("orphans"),
                                             QStringLiteral("joiner")}
        + joinerGroupNames();
    QCOMPARE(names, expected);
    QVERIFY(capture.warnings().isEmpty());
}

void GroupInfoTest::allGroupsWithoutPasswd()
{
    QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, false));
    WarningCapture capture;
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    // One warning for the whole call, although 31 groups are read: the missing passwd must not be
    // reported once per group.
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("GroupInfo: unable to open /etc/passwd")});

    // Eleven groups named in allGroupsInFileOrder() plus the 20 from joinerGroupNames().
    QCOMPARE(groups.size(), 31);
    // Explicit members only, as listed, repeats dropped.
    QCOMPARE(groups.at(4).name(), QStringLiteral("first"));
    // With passwd readable this list ends with "first", which belongs to the group only through
    // its primary GID. Staff shrinks in the same way, from three members to one, while "twice" has
    // explicit members only and stays the same.
    QCOMPARE(groups.at(4).users(), (QStringList{QStringLiteral("ghost"), QStringLiteral("adminbylist")}));
    QCOMPARE(groups.at(7).users(), QStringList{QStringLiteral("thirdstaffer")});
    QCOMPARE(groups.at(8).users(), (QStringList{QStringLiteral("staffer"), QStringLiteral("first")}));
}

// Without the group file there is nothing to list, so the result is empty and the only warning
// concerns that file.
void GroupInfoTest::allGroupsWithoutGroupFile()
{
    QVERIFY(SystemFixture::setReadable(SystemFixture::Group, false));
    WarningCapture capture;
    QVERIFY(GroupInfo::getGroups().isEmpty());
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("GroupInfo: unable to open /etc/group")});
}

// The table maps a GID to the accounts that have it as primary, in passwd order. Explicit members
// from the group file play no part in it.
void GroupInfoTest::primaryGroupTable()
{
    const QHash<unsigned int, QStringList> table = GroupInfo::getPrimaryGroups();
    QCOMPARE(table.value(1000), (QStringList{QStringLiteral("first"), QStringLiteral("adminbylist")}));
    QCOMPARE(table.value(2000), (QStringList{QStringLiteral("staffer"), QStringLiteral("secondstaffer"), QStringLiteral("thirdstaffer")}));
    // 7777 has no group entry, yet it is a key, because the GIDs come from the accounts.
    QCOMPARE(table.value(7777), QStringList{QStringLiteral("orphan")});
    // Group 3000 has explicit members but is nobody's primary group, so it gets no key, not even
    // one with an empty list.
    QVERIFY(!table.contains(3000));

    QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, false));
    WarningCapture capture;
    QVERIFY(GroupInfo::getPrimaryGroups().isEmpty());
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("GroupInfo: unable to open /etc/passwd")});
}

// Only the primary GID of the account decides, whatever the member list says. Staffer is listed in
// "twice" but has GID 2000, which gives false; the same account gives true for staff without being
// listed there.
void GroupInfoTest::isPrimaryOf_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("primary");

    QTest::newRow("primary, not listed") << QStringLiteral("staff") << QStringLiteral("staffer") << true;
    QTest::newRow("primary and listed") << QStringLiteral("staff") << QStringLiteral("thirdstaffer") << true;
    QTest::newRow("listed, not primary") << QStringLiteral("twice") << QStringLiteral("staffer") << false;
    QTest::newRow("no such account") << QStringLiteral("staff") << QStringLiteral("nosuchuser") << false;
    // GID 0 is a real value here. Together with emptyRecord() this row shows that an empty record
    // must be told apart from the group with GID 0.
    QTest::newRow("GID 0 of root") << QStringLiteral("root") << QStringLiteral("root") << true;
}

void GroupInfoTest::isPrimaryOf()
{
    QFETCH(QString, group);
    QFETCH(QString, user);
    QFETCH(bool, primary);

    QCOMPARE(GroupInfo::getGroup(group).isPrimaryOf(user), primary);
}

// The records are built from hand-made entries, so the rows do not depend on the databases. Each
// unequal row departs from the reference in one respect, which shows that name, GID, members and
// their order all count.
void GroupInfoTest::equality_data()
{
    QTest::addColumn<GroupInfo>("left");
    QTest::addColumn<GroupInfo>("right");
    QTest::addColumn<bool>("equal");

    const GroupInfo reference = fromEntry("staff", 2000, {"a", "b"});
    QTest::newRow("same") << reference << fromEntry("staff", 2000, {"a", "b"}) << true;
    QTest::newRow("members in another order") << reference << fromEntry("staff", 2000, {"b", "a"}) << false;
    QTest::newRow("one member fewer") << reference << fromEntry("staff", 2000, {"a"}) << false;
    QTest::newRow("other GID") << reference << fromEntry("staff", 2001, {"a", "b"}) << false;
    QTest::newRow("name differs in case") << reference << fromEntry("Staff", 2000, {"a", "b"}) << false;
    QTest::newRow("two empty records") << GroupInfo() << GroupInfo() << true;
}

void GroupInfoTest::equality()
{
    QFETCH(GroupInfo, left);
    QFETCH(GroupInfo, right);
    QFETCH(bool, equal);

    QCOMPARE(left == right, equal);
    // Both operators are checked, so that a change to one cannot leave them contradicting each
    // other.
    QCOMPARE(left != right, !equal);
}

// reload() looks the group up again by its name, which is why the record can follow staff from GID
// 2000 to 2100. The members are worked out anew as well: "first" from the group line, then
// newcomer through primary GID 2100.
void GroupInfoTest::reloadSeesChanges()
{
    GroupInfo record = GroupInfo::getGroup(QStringLiteral("staff"));
    QCOMPARE(record.gid(), 2000u);

    QVERIFY(SystemFixture::writeGroup("staff:x:2100:first\n"));
    QVERIFY(SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\nnewcomer:x:1500:2100::/home/newcomer:/bin/sh\n"));
    record.reload();
    QCOMPARE(record.name(), QStringLiteral("staff"));
    QCOMPARE(record.gid(), 2100u);
    QCOMPARE(record.users(), (QStringList{QStringLiteral("first"), QStringLiteral("newcomer")}));
}

// A group that has disappeared leaves its name in the record, while the GID falls back to 0 and
// the members are cleared. UserInfo behaves differently and keeps its old values, see
// reloadOfVanishedAccount().
void GroupInfoTest::reloadOfVanishedGroup()
{
    GroupInfo record = GroupInfo::getGroup(QStringLiteral("staff"));
    QVERIFY(SystemFixture::writeGroup("root:x:0:\n"));

    WarningCapture capture;
    record.reload();
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("GroupInfo: unable to find group entry by name: staff")});
    QCOMPARE(record.name(), QStringLiteral("staff"));
    QCOMPARE(record.gid(), 0u);
    QVERIFY(record.users().isEmpty());
}

void GroupInfoTest::latin1Names()
{
    // Bytes above 127 are Latin-1 characters, in both directions.
    QVERIFY(SystemFixture::writeGroup("caf\xe9:x:6000:ren\xe9\n"));
    // A hex escape goes on for as long as hex digits follow. Here the letter l ends it; a name
    // with a letter from a to f in that place would need its literal split.
    QVERIFY(SystemFixture::writePasswd("r\xf4le:x:1600:6000::/:/bin/sh\n"));

    // The name has to be turned into the single byte E9 to match the file. As UTF-8 it would be
    // the two bytes C3 A9, and the lookup would fail.
    const GroupInfo record = GroupInfo::getGroup(QStringLiteral("caf\u00e9"));
    QCOMPARE(record.gid(), 6000u);
    // The first name is decoded from the group line, the second from passwd, where GID 6000 makes
    // that account a primary member.
    QCOMPARE(record.users(), (QStringList{QStringLiteral("ren\u00e9"), QStringLiteral("r\u00f4le")}));
    QVERIFY(record.isPrimaryOf(QStringLiteral("r\u00f4le")));
}

QTEST_GUILESS_MAIN(GroupInfoTest)

#include "groupinfotest.moc"
