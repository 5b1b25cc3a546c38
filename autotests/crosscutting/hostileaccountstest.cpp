/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Account databases that hands, scripts and other tools got wrong, or made
// hostile: the records and models must take from them exactly what glibc
// takes, print names in warnings as text, and neither crash nor read out of
// bounds (run it in a -DKELMO_SANITIZE=ON build to see the last).

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "recordtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <QByteArrayList>
#include <QPair>
#include <QTest>

#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <stdio.h>

// Each group's name and the members its record lists, in the order of the
// group file.
using GroupMembers = QList<QPair<QString, QStringList>>;
// The macro specialises a template of the global namespace, so it has to stand outside the unnamed
// namespace below and before the first addColumn<GroupMembers>(). The alias also keeps the commas
// of the pair type out of the macro's argument.
Q_DECLARE_METATYPE(GroupMembers)

namespace
{
// The numbers in crowdMembers() are padded to six digits, which this value just fills; a larger
// crowd would need a wider padding to keep its names of equal length.
const int crowdSize = 100000;
// An even number, so half as many copies of a two-byte string make exactly this many bytes.
const int mebibyte = 1024 * 1024;

// A literal with the NUL bytes inside it.
template<int size>
QByteArray bytes(const char (&literal)[size])
{
    // The explicit length keeps what follows an inner NUL, where the constructor from a plain
    // pointer would stop. The array size counts the terminating NUL, hence the subtraction:
    // bytes("a\0b") has size 4 and yields 3 bytes.
    return QByteArray(literal, size - 1);
}

// One entry as glibc's fgetpwent() parses it.
struct PasswdEntry {
    // The text is kept as undecoded bytes, because the tests decode the fields differently: the
    // GECOS as UTF-8, the name, home and shell as Latin-1.
    QByteArray name;
    unsigned int uid;
    unsigned int gid;
    QByteArray gecos;
    QByteArray home;
    QByteArray shell;
};

// One entry as glibc's fgetgrent() parses it.
struct GroupEntry {
    QByteArray name;
    unsigned int gid;
};

// The same files the library reads, through the same paths.
QList<PasswdEntry> glibcPasswd()
{
    QList<PasswdEntry> entries;
    FILE *file = fopen("/etc/passwd", "r");
    if (!file) {
        // An unreadable file gives the same empty list as an empty file.
        // recordsAsGlibcParsesThem() therefore checks that the lists are not empty before it
        // compares them.
        return entries;
    }
    while (const passwd *entry = fgetpwent(file)) {
        // fgetpwent() hands out the same static storage again on the next round, so the strings
        // must be copied here; the conversion to QByteArray does that.
        entries.append({entry->pw_name, entry->pw_uid, entry->pw_gid, entry->pw_gecos, entry->pw_dir, entry->pw_shell});
    }
    fclose(file);
    return entries;
}

// The member lists are left out on purpose: the library's records also name the accounts that have
// the group as their primary one, which the group line alone cannot tell. The expected members
// come from addDatabases() instead.
QList<GroupEntry> glibcGroup()
{
    QList<GroupEntry> entries;
    FILE *file = fopen("/etc/group", "r");
    if (!file) {
        return entries;
    }
    while (const group *entry = fgetgrent(file)) {
        entries.append({entry->gr_name, entry->gr_gid});
    }
    fclose(file);
    return entries;
}

// What the name service (the files module, under nsrun) enumerates; the
// lookups by name and number, and getgrouplist(), read the files through
// it rather than through fgetpwent().
QList<QPair<QByteArray, unsigned int>> nameServiceAccounts()
{
    QList<QPair<QByteArray, unsigned int>> accounts;
    // Rewinding first and closing afterwards makes every call enumerate from the start, which
    // matters because each data row replaces the files within one process.
    setpwent();
    while (const passwd *entry = getpwent()) {
        accounts.append({entry->pw_name, entry->pw_uid});
    }
    endpwent();
    return accounts;
}

QList<QPair<QByteArray, unsigned int>> nameServiceGroups()
{
    QList<QPair<QByteArray, unsigned int>> groups;
    setgrent();
    while (const group *entry = getgrent()) {
        groups.append({entry->gr_name, entry->gr_gid});
    }
    endgrent();
    return groups;
}

// m000001 to m100000: none of them has an account.
QByteArrayList crowdMembers()
{
    QByteArrayList members;
    members.reserve(crowdSize);
    for (int i = 1; i <= crowdSize; ++i) {
        // For example, 1 becomes m000001 and 100000 becomes m100000.
        members.append(QByteArray("m") + QByteArray::number(i).rightJustified(6, '0'));
    }
    return members;
}

// One line of 800,019 bytes: 13 for the leading fields, 799,999 for the seven-byte names and the
// commas between them, and 7 for the last member with its comma and newline.
QByteArray crowdGroupLine()
{
    // The one member with an account, last, where the whole line must have
    // been read to find it.
    return "crowd:x:2000:" + crowdMembers().join(',') + ",alice\n";
}

// Asks every cell of @p model for every role a view asks for.
void readEveryCell(const QAbstractItemModel &model)
{
    // CheckStateRole matters as much as the text, since the models tie ticks to names and the
    // broken files repeat some names.
    const int roles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::EditRole, Qt::ToolTipRole, Qt::CheckStateRole};
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            for (int role : roles) {
                // The results are dropped, since the calls themselves are the test: a bad access
                // shows as a crash or as a sanitizer report.
                model.data(index, role);
            }
            model.flags(index);
        }
    }
}

// The number of rows a model should show for these entries. Two lines of the same name count
// twice. The result is an int so that QCOMPARE can hold it against rowCount(), as it needs both
// sides to be of one type.
int countNamed(const QList<PasswdEntry> &entries)
{
    return std::count_if(entries.cbegin(), entries.cend(), [](const PasswdEntry &entry) {
        return !entry.name.isEmpty();
    });
}

int countNamed(const QList<GroupEntry> &entries)
{
    return std::count_if(entries.cbegin(), entries.cend(), [](const GroupEntry &entry) {
        return !entry.name.isEmpty();
    });
}
}

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added,
// and init() before each of these runs. The rows are built before init(), so they carry the
// contents of the files, and each test writes them to the fixture itself. Four tests share the
// rows of addDatabases(), which takes the same files through records, lookups, models and dialogs
// in turn.
class HostileAccountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void recordsAsGlibcParsesThem_data();
    void recordsAsGlibcParsesThem();
    void lookupsAsGlibcAnswersThem_data();
    void lookupsAsGlibcAnswersThem();
    void modelsLoadThem_data();
    void modelsLoadThem();
    void dialogsLoadThem_data();
    void dialogsLoadThem();
    void printfDirectivesStayText_data();
    void printfDirectivesStayText();
    void undecodableGecos_data();
    void undecodableGecos();

private:
    // Kept out of the slots, as Qt Test would otherwise run it as a test of its own.
    void addDatabases();
};

void HostileAccountsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void HostileAccountsTest::init()
{
    // A row must not see the files, or the file permissions, that the one before it left behind.
    QVERIFY(SystemFixture::reset());
}

// Adds the rows shared by the tests of whole databases. The values of a row must follow the order
// and types of the columns. An expected member list holds the members on the group line in their
// order, then the accounts with that primary GID in passwd order, without those already listed. In
// the carriage return row, crlf lists "crlf" and "alice\r", then gains "nul" and "after" through
// GID 1001, while the account crlf is not repeated.
void HostileAccountsTest::addDatabases()
{
    QTest::addColumn<QByteArray>("passwdFile");
    QTest::addColumn<QByteArray>("groupFile");
    QTest::addColumn<GroupMembers>("members");

    const QString alice = QStringLiteral("alice");
    const QString shortName = QStringLiteral("short");
    const QString padded = QStringLiteral("padded");
    const QString twice = QStringLiteral("twice");
    // What glibc drops is in no list: the group lines "nogid", "onlyname",
    // "huge" and "negative", and the accounts whose UID or GID is missing,
    // not a number or beyond 32 bits ("huge", "huger" and "negative" would be
    // primary members of "%s%n"). The NIS compat lines "+" and "-excluded"
    // are accounts of GID 0, the nameless account one of GID 1005 ("blank"),
    // and "padded" one of GID 1006, as "onlycommas" is.
    QTest::newRow("comments and broken lines") << testData(QStringLiteral("hostile/passwd")) << testData(QStringLiteral("hostile/group"))
                                               << GroupMembers{
                                                      {QStringLiteral("root"), {QStringLiteral("root"), QStringLiteral("+"), QStringLiteral("-excluded")}},
                                                      {QStringLiteral("%s%n"), {QStringLiteral("%s%n"), QStringLiteral("%n%n%n%n"), QStringLiteral("%x")}},
                                                      {QStringLiteral("nomembers"), {shortName}},
                                                      {QString(), {QStringLiteral("nohome")}},
                                                      {QStringLiteral("commas"), {shortName, QStringLiteral("nohome")}},
                                                      {QStringLiteral("blank"), {QStringLiteral("a b"), shortName, QString()}},
                                                      {QStringLiteral("onlycommas"), {padded}},
                                                      {QStringLiteral("largest"), {QStringLiteral("largest"), shortName}},
                                                      {padded, {padded}},
                                                      {twice, {twice}},
                                                      {twice, {shortName, twice}},
                                                  };

    const QByteArray alicePasswd("alice:x:1000:1000:Alice:/home/alice:/bin/sh\n");
    // The group line for alice lists nobody in the rows below; she is a member through her primary
    // GID 1000 alone.
    const GroupMembers::value_type aliceGroup{alice, {alice}};
    // Names decode as Latin-1, byte for byte.
    QTest::newRow("non-UTF-8 text") << QByteArray(alicePasswd
                                                  + "latin1:x:1001:1001:M\xfcller:/home/m\xfcller:/bin/\xe9\n"
                                                    "broken:x:1002:1001:\xff\xfe\xc3(\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80:/home/broken:/bin/sh\n"
                                                    "\xe9t\xe9:x:1003:1001:\xc3\xa9t\xc3\xa9:/:/bin/sh\n")
                                    << QByteArray("alice:x:1000:\n"
                                                  "\xe9quipe:x:1001:alice,\xe9t\xe9,\xff\n")
                                    << GroupMembers{
                                           aliceGroup,
                                           {QStringLiteral("\u00e9quipe"),
                                            {alice, QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u00ff"), QStringLiteral("latin1"), QStringLiteral("broken")}},
                                       };
    // glibc skips the blanks before a member, not the carriage return after
    // one, and a NUL byte ends the line.
    QTest::newRow("carriage returns and NUL bytes")
        << QByteArray(alicePasswd + "crlf:x:1001:1001:CR\r:/home/crlf:/bin/sh\r\n" + bytes("nul:x:1002:1001:before\0after:/home/nul:/bin/sh\n")
                      + "after:x:1003:1001:::\n")
        << QByteArray(
               "alice:x:1000:\r\n"
               "crlf:x:1001:crlf,alice\r\n"
               + bytes("nul:x:1002:alice\0,after\n"))
        << GroupMembers{
               aliceGroup,
               {QStringLiteral("crlf"), {QStringLiteral("crlf"), QStringLiteral("alice\r"), QStringLiteral("nul"), QStringLiteral("after")}},
               {QStringLiteral("nul"), {alice}},
           };
    // The last line of either file must count although nothing ends it. The account last has GID
    // 1001 and is also on the group line, so it appears once.
    QTest::newRow("no newline at the end") << QByteArray(alicePasswd + "last:x:1001:1001:Last:/home/last:/bin/sh")
                                           << QByteArray("alice:x:1000:\nlast:x:1001:alice,last")
                                           << GroupMembers{aliceGroup, {QStringLiteral("last"), {alice, QStringLiteral("last")}}};
    QStringList crowd;
    for (const QByteArray &member : crowdMembers()) {
        crowd.append(QString::fromLatin1(member));
    }
    // The expected list has 100,002 names: the crowd, alice from the end of the line, and bob, who
    // belongs through GID 2000. The group after the long line shows that reading goes on at the
    // right place.
    QTest::newRow("100000 members") << QByteArray(alicePasswd + "bob:x:1001:2000:Bob:/home/bob:/bin/sh\n")
                                    << QByteArray("alice:x:1000:\n" + crowdGroupLine() + "after:x:2001:alice\n")
                                    << GroupMembers{
                                           aliceGroup,
                                           {QStringLiteral("crowd"), crowd + QStringList{alice, QStringLiteral("bob")}},
                                           {QStringLiteral("after"), {alice}},
                                       };

    // 524,288 copies of a two-byte UTF-8 character fill 1 MiB and decode to half as many
    // characters, so the length in bytes and the length in text differ.
    const QByteArray longGecos = QByteArray("\xc3\xa4").repeated(mebibyte / 2);
    const QByteArray longName = QByteArray("n").repeated(mebibyte);
    const QString longNameText(mebibyte, QLatin1Char('n'));
    // The long field is a GECOS, a name and a home directory in turn in the passwd file, then a
    // member and a group name in the group file. The account with the long name has GID 1001 but
    // is already the first listed member of wordy, so only wordy and deep are added behind alice.
    QTest::newRow("lines of 1 MiB") << QByteArray(alicePasswd + "wordy:x:1001:1001:" + longGecos + ":/home/wordy:/bin/sh\n" + longName
                                                  + ":x:1002:1001::/home/long:/bin/sh\n"
                                                    "deep:x:1003:1001:deep:/"
                                                  + QByteArray("d/").repeated(mebibyte / 2) + ":/bin/sh\n")
                                    << QByteArray("alice:x:1000:\n"
                                                  "wordy:x:1001:"
                                                  + longName + ",alice\n" + longName + ":x:1002:alice\n")
                                    << GroupMembers{
                                           aliceGroup,
                                           {QStringLiteral("wordy"), {longNameText, alice, QStringLiteral("wordy"), QStringLiteral("deep")}},
                                           {longNameText, {alice}},
                                       };
}

void HostileAccountsTest::recordsAsGlibcParsesThem_data()
{
    addDatabases();
}

// Holds the enumerated records against two references: glibc's own parsing for the plain fields,
// and the hand-written lists for the members. Both files must be in place before anything is read,
// because the members of a group depend on the passwd file too.
void HostileAccountsTest::recordsAsGlibcParsesThem()
{
    QFETCH(QByteArray, passwdFile);
    QFETCH(QByteArray, groupFile);
    QFETCH(GroupMembers, members);
    QVERIFY(SystemFixture::writePasswd(passwdFile));
    QVERIFY(SystemFixture::writeGroup(groupFile));
    const QList<PasswdEntry> passwdEntries = glibcPasswd();
    const QList<GroupEntry> groupEntries = glibcGroup();
    // Two empty lists would compare equal, and the test would then pass without having looked at a
    // record.
    QVERIFY(!passwdEntries.isEmpty());
    QVERIFY(!groupEntries.isEmpty());
    // Both ways glibc reads the files agree, so that the records may be
    // held against either.
    QList<QPair<QByteArray, unsigned int>> parsedAccounts;
    for (const PasswdEntry &entry : passwdEntries) {
        parsedAccounts.append({entry.name, entry.uid});
    }
    QCOMPARE(nameServiceAccounts(), parsedAccounts);
    QList<QPair<QByteArray, unsigned int>> parsedGroups;
    for (const GroupEntry &entry : groupEntries) {
        parsedGroups.append({entry.name, entry.gid});
    }
    QCOMPARE(nameServiceGroups(), parsedGroups);

    WarningCapture capture;
    const QList<UserInfo> users = UserInfo::getUsers();
    // A failed QCOMPARE leaves the test, so equal sizes here keep at(i) within the second list.
    QCOMPARE(users.size(), passwdEntries.size());
    for (int i = 0; i < users.size(); ++i) {
        const UserInfo &user = users.at(i);
        const PasswdEntry &entry = passwdEntries.at(i);
        QCOMPARE(user.name(), QString::fromLatin1(entry.name));
        QCOMPARE(user.uid(), entry.uid);
        QCOMPARE(user.gid(), entry.gid);
        // The one field decoded as UTF-8. The byte 0xfc in a home directory is a u with diaeresis,
        // while in the GECOS it turns into a replacement character.
        QCOMPARE(user.gecos(), QString::fromUtf8(entry.gecos));
        QCOMPARE(user.home(), QString::fromLatin1(entry.home));
        QCOMPARE(user.shell(), QString::fromLatin1(entry.shell));
        // Asking glibc by number settles which group counts when several share a GID. Where no
        // group has it, the primary group must have an empty name.
        const group *primary = getgrgid(entry.gid);
        QCOMPARE(user.primaryGroup().name(), primary ? QString::fromLatin1(primary->gr_name) : QString());
    }

    const QList<GroupInfo> groups = GroupInfo::getGroups();
    QCOMPARE(groups.size(), groupEntries.size());
    // The three lists are walked by one index below, so both sizes have to agree first. This one
    // also catches a group line that glibc reads but addDatabases() does not list, or the reverse.
    QCOMPARE(groups.size(), members.size());
    for (int i = 0; i < groups.size(); ++i) {
        const GroupInfo &record = groups.at(i);
        const GroupEntry &entry = groupEntries.at(i);
        QCOMPARE(record.name(), QString::fromLatin1(entry.name));
        QCOMPARE(record.gid(), entry.gid);
        QCOMPARE(record.name(), members.at(i).first);
        // The comparison is sensitive to order and to repeated names, so a member added twice
        // fails it as well as a missing one.
        QCOMPARE(record.users(), members.at(i).second);
    }
}

void HostileAccountsTest::lookupsAsGlibcAnswersThem_data()
{
    addDatabases();
}

// Asks the library and glibc the same question for each named entry of the files. The expected
// answer is what glibc's lookup gives, not the entry at hand, because the two can differ for
// repeated names and numbers.
void HostileAccountsTest::lookupsAsGlibcAnswersThem()
{
    QFETCH(QByteArray, passwdFile);
    QFETCH(QByteArray, groupFile);
    QVERIFY(SystemFixture::writePasswd(passwdFile));
    QVERIFY(SystemFixture::writeGroup(groupFile));

    WarningCapture capture;
    for (const PasswdEntry &entry : glibcPasswd()) {
        // This leaves out the lookup by number as well as the one by name.
        if (entry.name.isEmpty()) {
            continue;
        }
        // An earlier line of the same name or number may answer, or none
        // (glibc's lookups skip some lines that its enumeration yields).
        const passwd *byName = getpwnam(entry.name.constData());
        const UserInfo user = UserInfo::getUser(QString::fromLatin1(entry.name));
        // An account that is not found has an empty name and UID 0. As root has UID 0 too, the
        // name is what tells the two apart.
        QCOMPARE(user.name(), byName ? QString::fromLatin1(entry.name) : QString());
        QCOMPARE(user.uid(), byName ? byName->pw_uid : 0u);

        const passwd *byUid = getpwuid(entry.uid);
        // The name is copied before the library is asked, since a further lookup may overwrite the
        // static storage that byUid points to.
        const QString uidName = byUid ? QString::fromLatin1(byUid->pw_name) : QString();
        QCOMPARE(UserInfo::getUser(entry.uid).name(), uidName);
    }
    for (const GroupEntry &entry : glibcGroup()) {
        if (entry.name.isEmpty()) {
            continue;
        }
        const group *byName = getgrnam(entry.name.constData());
        // The same convention as for accounts: a GID of 0 stands for a group that was not found.
        // For a name on two lines, such as "twice", both rounds must get the same answer.
        const unsigned int gid = byName ? byName->gr_gid : 0;
        QCOMPARE(GroupInfo::getGroup(QString::fromLatin1(entry.name)).gid(), gid);

        const group *byGid = getgrgid(entry.gid);
        const QString gidName = byGid ? QString::fromLatin1(byGid->gr_name) : QString();
        QCOMPARE(GroupInfo::getGroup(entry.gid).name(), gidName);
    }
}

void HostileAccountsTest::modelsLoadThem_data()
{
    addDatabases();
}

void HostileAccountsTest::modelsLoadThem()
{
    QFETCH(QByteArray, passwdFile);
    QFETCH(QByteArray, groupFile);
    QVERIFY(SystemFixture::writePasswd(passwdFile));
    QVERIFY(SystemFixture::writeGroup(groupFile));
    const QList<PasswdEntry> passwdEntries = glibcPasswd();
    const QList<GroupEntry> groupEntries = glibcGroup();

    WarningCapture capture;
    UserListModel users;
    // The row count below holds only while no filter hides accounts by their kind or selection.
    users.setFilter(UserListModel::All);
    // Rows without a name stand for an account not yet created; the models
    // leave nameless entries of the files out.
    QCOMPARE(users.rowCount(), countNamed(passwdEntries));
    readEveryCell(users);
    for (const PasswdEntry &entry : passwdEntries) {
        if (!entry.name.isEmpty()) {
            // For a repeated name this asks for some row of that name, not for the row of this
            // very line.
            QVERIFY(users.findUser(QString::fromLatin1(entry.name)).isValid());
        }
    }

    GroupListModel groups;
    groups.setFilter(GroupListModel::All);
    QCOMPARE(groups.rowCount(), countNamed(groupEntries));
    readEveryCell(groups);
    for (const GroupEntry &entry : groupEntries) {
        if (!entry.name.isEmpty()) {
            QVERIFY(groups.findGroup(QString::fromLatin1(entry.name)).isValid());
        }
    }
}

void HostileAccountsTest::dialogsLoadThem_data()
{
    addDatabases();
}

// The largest group's members ticked in the user dialog, and every group
// ticked in the group dialog: each hands back the names that are accounts
// or groups, in name order.
void HostileAccountsTest::dialogsLoadThem()
{
    QFETCH(QByteArray, passwdFile);
    QFETCH(QByteArray, groupFile);
    QVERIFY(SystemFixture::writePasswd(passwdFile));
    QVERIFY(SystemFixture::writeGroup(groupFile));

    WarningCapture capture;
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    // Of several groups of the same size the first one wins. In the row of 100000 members it is
    // crowd.
    const auto largest = std::max_element(groups.cbegin(), groups.cend(), [](const GroupInfo &left, const GroupInfo &right) {
        return left.users().size() < right.users().size();
    });
    // Without any group the result would be the end iterator, which must not be dereferenced
    // below.
    QVERIFY(largest != groups.cend());

    QStringList accounts;
    for (const PasswdEntry &entry : glibcPasswd()) {
        const QString name = QString::fromLatin1(entry.name);
        // Starting from the passwd file drops the members that have no account. For crowd, alice
        // and bob remain of 100,002 names.
        if (!name.isEmpty() && largest->users().contains(name)) {
            accounts.append(name);
        }
    }
    // Plain QString order, by code unit and not by locale, is the order in which the dialog must
    // return the names.
    std::sort(accounts.begin(), accounts.end());
    UserSelectDialog userDialog(*largest, largest->users());
    userDialog.show();
    QCOMPARE(userDialog.selectedUserNames(), accounts);

    QStringList groupNames;
    for (const GroupInfo &group : groups) {
        if (!group.name().isEmpty()) {
            groupNames.append(group.name());
        }
    }
    std::sort(groupNames.begin(), groupNames.end());
    // The same list is the selection passed in and the result expected back. It keeps repeated
    // names, so the two groups called "twice" must come back as two entries.
    GroupSelectDialog groupDialog(QString(), groupNames);
    groupDialog.show();
    QCOMPARE(groupDialog.selectedGroupNames(), groupNames);
}

void HostileAccountsTest::printfDirectivesStayText_data()
{
    QTest::addColumn<QString>("name");

    // Were the name used as a format, %s would read and %n would write through arguments that
    // nobody passed. The row tags hold the same text unharmed, since newRow() takes a tag as it
    // is, unlike addRow(), which formats it.
    QTest::newRow("%s%n") << QStringLiteral("%s%n");
    QTest::newRow("many %n") << QStringLiteral("%n%n%n%n%n%n%n%n");
    // As a format this would pad its argument to nearly a billion characters.
    QTest::newRow("huge width") << QStringLiteral("%999999999s");
    QTest::newRow("positional") << QStringLiteral("%1$s%2$n");
    // An incomplete directive, where the next row holds a complete one that formatting would
    // shorten to a single percent sign.
    QTest::newRow("lone percent") << QStringLiteral("%");
    QTest::newRow("escaped percent") << QStringLiteral("%%");
    QTest::newRow("wide and pointer") << QStringLiteral("%ls%lc%p%x%d");
    // QString::arg() replaces these, %L1 being the localised form of %1, so a message built by
    // chained arg() calls could lose part of the name.
    QTest::newRow("Qt placeholders") << QStringLiteral("%1%2%L1");
}

// Puts the name wherever the files can carry it and checks that it comes back unchanged, first
// through records and models without a warning, then in the text of the warnings themselves.
void HostileAccountsTest::printfDirectivesStayText()
{
    QFETCH(QString, name);
    // The names are pure ASCII, so nothing is lost here, and none holds a colon or comma that
    // would split a field. The variable hides the function template bytes() within this test.
    const QByteArray bytes = name.toLatin1();
    QVERIFY(SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\n" + bytes + ":x:1000:1000:" + bytes + ":/home/" + bytes + ":/bin/sh\n"));
    // The group of the same name has GID 1000, the account's primary one, and lists no members, so
    // the account is its sole member by GID. The kelmo-admin line makes the account an
    // administrator and also has to exist for the check that nothing has warned so far.
    QVERIFY(SystemFixture::writeGroup("root:x:0:\n" + bytes + ":x:1000:\nkelmo-admin:x:1001:" + bytes + "\n"));
    const QString notFound = QStringLiteral("GroupInfo: unable to find group entry by name: ");

    WarningCapture capture;
    const UserInfo user = UserInfo::getUser(name);
    QCOMPARE(user.name(), name);
    QCOMPARE(user.gecos(), name);
    QCOMPARE(user.primaryGroup().name(), name);
    QVERIFY(user.isKelmoAdmin());
    // Not const, because it is reloaded below after its line has gone from the file.
    GroupInfo group = GroupInfo::getGroup(name);
    QCOMPARE(group.users(), QStringList{name});
    UserListModel users;
    users.setFilter(UserListModel::All);
    QCOMPARE(users.data(users.findUser(name)).toString(), name);
    GroupListModel groups;
    groups.setFilter(GroupListModel::All);
    QCOMPARE(groups.data(groups.findGroup(name)).toString(), name);
    // Checked before the failing lookups, so that the two warnings compared at the end can come
    // from nothing but those.
    QCOMPARE(capture.warnings(), QStringList());

    // Each way the library names a group it cannot find.
    QCOMPARE(GroupInfo::getGroup(name + QLatin1String("-gone")), GroupInfo());
    // The group read earlier is now missing, so reload() fails to find it by name, warns, and
    // leaves the name in the record.
    QVERIFY(SystemFixture::writeGroup("root:x:0:\n"));
    group.reload();
    QCOMPARE(group.name(), name);
    // The order is that of the calls: for the name "%" the warnings end in "%-gone" and then in
    // "%". The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(capture.warnings(), (QStringList{notFound + name + QLatin1String("-gone"), notFound + name}));
}

void HostileAccountsTest::undecodableGecos_data()
{
    QTest::addColumn<QByteArray>("gecos");
    QTest::addColumn<QString>("expected");

    const QChar replacement = QChar::ReplacementCharacter;
    // 0xfc cannot start a UTF-8 sequence, so this one byte becomes one replacement character and
    // the letters around it stay.
    QTest::newRow("Latin-1") << QByteArray("M\xfcller") << QStringLiteral("M") + replacement + QStringLiteral("ller");
    // 0xc3 announces a second byte that the end of the field cuts off.
    QTest::newRow("cut short at the end") << QByteArray("Jos\xc3") << QStringLiteral("Jos") + replacement;
    // Two bytes of a three-byte sequence give two replacement characters, one for each byte, and
    // the bracket that follows must not be swallowed as the third.
    QTest::newRow("cut short before an ASCII byte") << QByteArray("\xe2\x82(") << QString(2, replacement) + QStringLiteral("(");
    // 0xc0 0xaf spells a slash in two bytes, which UTF-8 forbids. It must not decode to a slash;
    // just the real one behind it does. The first replacement is wrapped in a QString because
    // adding two QChars would not make a string.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf/") << QString(replacement) + replacement + QStringLiteral("/");
    // The three bytes would encode U+D800, half of a surrogate pair and no character by itself.
    QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80z") << QStringLiteral("a") + QString(3, replacement) + QStringLiteral("z");
    // The four bytes would encode U+110000, the first value past the end of Unicode.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString(4, replacement);
    QTest::newRow("valid around invalid") << QByteArray("\xc3\xa9\xff\xc3\xa9") << QStringLiteral("\u00e9") + replacement + QStringLiteral("\u00e9");
}

// Only the GECOS field is UTF-8; what is not UTF-8 becomes replacement
// characters, and the valid text around it stays.
void HostileAccountsTest::undecodableGecos()
{
    QFETCH(QByteArray, gecos);
    QFETCH(QString, expected);
    // The field sits between colons, so a test value may hold neither a colon nor a newline. The
    // root line comes first, which makes odd the second record of the enumeration.
    QVERIFY(SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\nodd:x:1000:0:" + gecos + ":/home/odd:/bin/sh\n"));

    WarningCapture capture;
    // The lookup of one account and the enumeration are both checked, so that the two ways to a
    // record cannot decode differently.
    QCOMPARE(UserInfo::getUser(QStringLiteral("odd")).gecos(), expected);
    const QList<UserInfo> users = UserInfo::getUsers();
    QCOMPARE(users.size(), 2);
    QCOMPARE(users.at(1).gecos(), expected);
}

// The dialogs are widgets and the models hand out icons, so this test needs a full application
// object, where a guiless main would not do.
QTEST_MAIN(HostileAccountsTest)

#include "hostileaccountstest.moc"
