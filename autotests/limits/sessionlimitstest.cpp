/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/sessionlimits.h>
#include <KelmoUsersQt/userinfo.h>

#include "pamkernellimits.h"
#include "pamlimitssession.h"
#include "pamruleset.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <sys/resource.h>

// Checks what SessionLimits answers for an account against expectations written by hand, under the
// rules of Debian 12 and Debian 13. Most tests write limits.conf and perhaps drop-ins through
// SystemFixture, ask SessionLimits::forUser() and compare the answer as short text made by the
// describe() overloads. initTestCase() has to build the proc directory first, as options() points
// the queries at it, and init() loads the account databases before each row. A few tests go
// beneath the public class, to PamKernelLimits, PamLimitsSession and PamRuleSet. The rule set is
// made a metatype here because the tables carry it as a column.
Q_DECLARE_METATYPE(SessionLimits::RuleSet)

namespace
{
using RuleSet = SessionLimits::RuleSet;

// The tables loop over this array for rows that both rule sets share. An expectation that differs
// is either chosen inside the loop or put in a row of its own after it, tagged "12:" or "13:".
const RuleSet bothRuleSets[] = {SessionLimits::Debian12, SessionLimits::Debian13};

// Put in front of the row names, so that the two rows made from one entry stay apart, as in "12:
// uid wraps" and "13: uid wraps". Whatever is not Debian12 becomes "13", so a further rule set
// needs its own case here.
QByteArray ruleSetTag(RuleSet ruleSet)
{
    return ruleSet == SessionLimits::Debian12 ? QByteArrayLiteral("12") : QByteArrayLiteral("13");
}

// One line of /proc/PID/limits, in the kernel's own format.
QByteArray kernelLine(const char *name, const char *soft, const char *hard, const char *unit)
{
    // Without a unit the line ends after the blank that follows the hard value: 25 + 1 + 20 + 1 +
    // 20 + 1 = 68 characters, against 78 with a unit padded to ten. That difference in length is
    // what tells the two kinds of line apart when they are read back.
    if (!unit) {
        return QString::asprintf("%-25s %-20s %-20s \n", name, soft, hard).toLatin1();
    }
    // The widths are minimums and cut nothing off. A name over 25, a value over 20 or a unit over
    // 10 characters would make the line longer than the header, and it would then be read as a
    // line without a unit.
    return QString::asprintf("%-25s %-20s %-20s %-10s\n", name, soft, hard, unit).toLatin1();
}

// Init's limits as systemd leaves them; "Max locked memory" and "Max msgqueue
// size" are left out, for the module's own defaults.
QByteArray initLimits()
{
    // The header has to come first, since the other lines are measured against its length. The two
    // priority lines have no unit, so both shapes of line occur. None of the numbers is 4096 or
    // 8192, the start given by options(), so a value taken from the wrong place shows up.
    return kernelLine("Limit", "Soft Limit", "Hard Limit", "Units") + kernelLine("Max cpu time", "unlimited", "unlimited", "seconds")
        + kernelLine("Max file size", "unlimited", "unlimited", "bytes") + kernelLine("Max data size", "unlimited", "unlimited", "bytes")
        + kernelLine("Max stack size", "8388608", "unlimited", "bytes") + kernelLine("Max core file size", "0", "unlimited", "bytes")
        + kernelLine("Max resident set", "unlimited", "unlimited", "bytes") + kernelLine("Max processes", "63457", "63457", "processes")
        + kernelLine("Max open files", "1048576", "1048576", "files") + kernelLine("Max address space", "unlimited", "unlimited", "bytes")
        + kernelLine("Max file locks", "unlimited", "unlimited", "locks") + kernelLine("Max pending signals", "63457", "63457", "signals")
        + kernelLine("Max nice priority", "0", "0", nullptr) + kernelLine("Max realtime priority", "0", "0", nullptr)
        + kernelLine("Max realtime timeout", "unlimited", "unlimited", "us");
}

// Replaces an existing file and creates the directories above it. The result of mkpath() is not
// looked at, because a directory that is still missing makes open() fail. False also when fewer
// bytes are taken than were given; empty content gives an empty file and true.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Drops the directory of a line's file, so that expectations do not hang on where the fixture
// keeps its files. Other kinds of source go by toString(), from which the tables expect "init" and
// "default", and an empty text where there is no stop line.
QString shortSource(const SessionLimits::Source &source)
{
    if (source.kind == SessionLimits::Source::Line) {
        return QFileInfo(source.file).fileName() + QLatin1Char(':') + QString::number(source.line);
    }
    return source.toString();
}

// "4096 limits.conf:3", "unlimited init", "inherited".
QString describe(const SessionLimits::Value &value)
{
    // An inherited value is shown without number or source, so a row that expects "inherited" does
    // not check which start value lies behind it. Limited leaves the switch for the return below,
    // which also gives the function a result on every path.
    switch (value.state) {
    case SessionLimits::Value::Inherited:
        return QStringLiteral("inherited");
    case SessionLimits::Value::Unlimited:
        return QStringLiteral("unlimited ") + shortSource(value.source);
    case SessionLimits::Value::Limited:
        break;
    }
    return QString::number(value.number) + QLatin1Char(' ') + shortSource(value.source);
}

// "5 limits.conf:2", or "unset".
QString describe(const SessionLimits::Setting &setting)
{
    // Unset is told by the validity of the value and not by its content, so a setting of 0 would
    // still be shown. A priority of -3 from the second line gives "-3 limits.conf:2", a flag gives
    // "true limits.conf:1".
    if (!setting.value.isValid()) {
        return QStringLiteral("unset");
    }
    return setting.value.toString() + QLatin1Char(' ') + shortSource(setting.source);
}

// "limits.conf:3 UnknownItem", for each line passed over.
QStringList describe(const QList<SessionLimits::IgnoredLine> &lines)
{
    // Indexed by the number of the line's reason, so the names have to stand in the order of the
    // enumerators, counted from 0. A reason added there needs its name here at the same place, or
    // the lookup below reads the wrong entry or runs past the end.
    static const char *const reasons[] = {
        "InvalidLine",
        "BadRange",
        "UnknownItem",
        "UnknownType",
        "BadValue",
        "LoginsOnlyDomain",
        "UnsupportedRange",
    };
    QStringList described;
    for (const SessionLimits::IgnoredLine &line : lines) {
        described.append(QStringLiteral("%1:%2 %3").arg(QFileInfo(line.file).fileName()).arg(line.line).arg(QLatin1String(reasons[line.reason])));
    }
    return described;
}

// Keeps order and duplicates, so a comparison of the result checks the order in which files were
// read as well as their names.
QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        names.append(QFileInfo(path).fileName());
    }
    return names;
}
}

// Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner runs
// once for each row. Rows share the proc directory in m_proc, which is not written again after
// initTestCase(). The configuration files are written by the tests themselves, so a test must not
// count on what another one wrote.
class SessionLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void fileReadInPartIsNoAnswer_data();
    void fileReadInPartIsNoAnswer();
    void ignoredLinesAreCapped();
    void softLoweredToHard_data();
    void softLoweredToHard();

    void values_data();
    void values();
    void startValues_data();
    void startValues();
    void settings_data();
    void settings();
    void stopLine_data();
    void stopLine();
    void verdict_data();
    void verdict();
    void dropIns_data();
    void dropIns();
    void ignoredLines_data();
    void ignoredLines();
    void initLimitsFile_data();
    void initLimitsFile();
    void unreadableFile_data();
    void unreadableFile();
    void nullAccount();
    void installedPackage_data();
    void installedPackage();

private:
    // Gives a fresh copy for each call. A test that needs something else, such as set_all, a conf=
    // file or an unknown start value, changes its copy before it asks, and the other tests do not
    // notice.
    SessionLimits::Options options(RuleSet ruleSet) const;
    // Writes the files and asks for the named account. When a file cannot be written it returns a
    // default-constructed SessionLimits instead of failing the test, so callers check isValid()
    // before they compare anything.
    SessionLimits answer(RuleSet ruleSet, const QString &user, const QByteArray &limitsConf, const QByteArray &dropIn = QByteArray());

    // Takes the place of /proc, with the files 1/limits and sys/fs/nr_open. A QTemporaryDir
    // removes its directory when it is destroyed, so it has to be a member and live as long as the
    // tests that hand out its path.
    QTemporaryDir m_proc;
};

// Runs once, before the first test. If a check fails here, Qt Test runs none of the test
// functions, so these need not ask again whether the files in m_proc exist.
void SessionLimitsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    QVERIFY(m_proc.isValid());
    QVERIFY(writeFile(m_proc.filePath(QStringLiteral("1/limits")), initLimits()));
    // An unlimited nofile is turned into this number, so the rows "nofile unlimited" and "nofile
    // minus one" expect 1048576 and have to follow a change here. It equals init's hard nofile;
    // the source in the expected text, "limits.conf:1" or "init", keeps the two apart.
    QVERIFY(writeFile(m_proc.filePath(QStringLiteral("sys/fs/nr_open")), "1048576\n"));
}

// Runs before every row. The tables count on these accounts: alice with UID 1000, the primary
// group users with GID 100 and further groups, among them zeta and one with GID 300; bob, who is
// not in users; and toor, who has UID 0 under a name other than root.
void SessionLimitsTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("limits")));
}

SessionLimits::Options SessionLimitsTest::options(RuleSet ruleSet) const
{
    SessionLimits::Options options;
    options.ruleSet = ruleSet;
    // Without this the answers would hang on the limits of process 1 and on fs.nr_open of the
    // machine that runs the test.
    options.procDirectory = m_proc.path();
    // The same start for every item, which no init value equals.
    for (const QString &item : SessionLimits::resourceItems()) {
        // The pair is soft, then hard. These numbers show up in Debian 13's results: an unlimited
        // soft cpu is lowered to 8192, and a hard nofile of 1000 pulls the soft 4096 down with it.
        // An item without an entry counts as one whose start value is not known.
        options.inheritedLimits.insert(item, qMakePair(quint64(4096), quint64(8192)));
    }
    return options;
}

SessionLimits SessionLimitsTest::answer(RuleSet ruleSet, const QString &user, const QByteArray &limitsConf, const QByteArray &dropIn)
{
    if (!SystemFixture::writeLimitsConf(limitsConf)) {
        return SessionLimits();
    }
    // An empty drop-in means no file at all, not an empty file. The name 50-test.conf is part of
    // expected texts such as "30 50-test.conf:1" and of the list of files read, so it cannot be
    // changed here alone.
    if (!dropIn.isEmpty() && !SystemFixture::writeLimitsDropIn(QStringLiteral("50-test.conf"), dropIn)) {
        return SessionLimits();
    }
    return SessionLimits::forUser(UserInfo::getUser(user), options(ruleSet));
}

void SessionLimitsTest::fileReadInPartIsNoAnswer_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addRow("12") << SessionLimits::Debian12;
    QTest::addRow("13") << SessionLimits::Debian13;
}

// A drop-in that never ends: the module would read on for ever; an answer
// from the part read would be a guess.
void SessionLimitsTest::fileReadInPartIsNoAnswer()
{
    QFETCH(RuleSet, ruleSet);
    // This file is whole and sets a value for alice, so an answer from what was read so far would
    // look believable. The test wants none.
    QVERIFY(SystemFixture::writeLimitsConf("alice soft nproc 5\n"));
    const QByteArray link = QFile::encodeName(SystemFixture::path(SystemFixture::LimitsDropIns) + QStringLiteral("/50-zero.conf"));
    // /dev/zero opens without trouble and gives neither an end of file nor a newline, so the
    // reader has to stop by a bound of its own. The link's name must end in ".conf", or it would
    // be passed over and the test would prove nothing.
    QVERIFY(::symlink("/dev/zero", link.constData()) == 0);
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")), options(ruleSet));
    QVERIFY(!limits.isValid());
    // The error has to name the link in the drop-in directory, which is what an administrator can
    // find and remove.
    QVERIFY2(limits.errorString().contains(QLatin1String("50-zero.conf")), qPrintable(limits.errorString()));
}

void SessionLimitsTest::ignoredLinesAreCapped()
{
    const SessionLimits limits = answer(SessionLimits::Debian13, QStringLiteral("alice"), QByteArray("* bogus nofile 1\n").repeated(1500) + "alice soft nproc 5\n");
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QCOMPARE(limits.ignoredLines().size(), 1000);
    QCOMPARE(limits.ignoredLines().constLast().line, 1000);
    QCOMPARE(limits.ignoredLineCount(), 1500);
    QCOMPARE(limits.soft(QStringLiteral("nproc")).number, quint64(5));
}

void SessionLimitsTest::softLoweredToHard_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QByteArray>("limitsConf");
    // Whether the tool gives the session's own nofile (4096 8192).
    QTest::addColumn<bool>("startGiven");
    // The text that describe() gives for the soft nofile, after any lowering. The flag in the next
    // column is checked apart from it, since "inherited" can go with either value of the flag.
    QTest::addColumn<QString>("soft");
    QTest::addColumn<bool>("lowered");

    for (const RuleSet ruleSet : {SessionLimits::Debian12, SessionLimits::Debian13}) {
        const QByteArray tag = ruleSetTag(ruleSet);
        // The line's soft value, lowered to the hard one (init's on Debian
        // 12, the given start's on 13): still the line's.
        QTest::addRow("%s: a soft line above the inherited hard", tag.constData())
            << ruleSet << QByteArray("alice soft nofile 2000000\n") << true
            << QString::fromLatin1(ruleSet == SessionLimits::Debian12 ? "1048576 limits.conf:1" : "8192 limits.conf:1") << true;
        // 100 lies below both hard values, 1048576 from init and 8192 from the given start, so it
        // stays as written and the flag is false in both rule sets.
        QTest::addRow("%s: a soft line below it", tag.constData()) << ruleSet << QByteArray("alice soft nofile 100\n") << true << QStringLiteral("100 limits.conf:1")
                                                                  << false;
    }
    // Debian 13 leaves the soft value as inherited: lowered where above.
    QTest::addRow("13: a hard line below the given soft") << SessionLimits::Debian13 << QByteArray("alice hard nofile 1000\n") << true
                                                         << QStringLiteral("1000 limits.conf:1") << true;
    // The hard 5000 is above the given soft 4096, so nothing is lowered. In the row before, 4096
    // is above 1000 and becomes 1000, and it names the hard line because no soft line is there to
    // name.
    QTest::addRow("13: a hard line above the given soft") << SessionLimits::Debian13 << QByteArray("alice hard nofile 5000\n") << true
                                                         << QStringLiteral("inherited") << false;
    // Not this process's own soft value: the session's is not known.
    QTest::addRow("13: a hard line, the session's soft not given") << SessionLimits::Debian13 << QByteArray("alice hard nofile 5000\n") << false
                                                                  << QStringLiteral("inherited") << true;
}

// Asks forUser() itself instead of going through answer(), because the options have to be changed
// for the rows where the session's start is not known.
void SessionLimitsTest::softLoweredToHard()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QByteArray, limitsConf);
    QFETCH(bool, startGiven);
    QFETCH(QString, soft);
    QFETCH(bool, lowered);

    QVERIFY(SystemFixture::writeLimitsConf(limitsConf));
    SessionLimits::Options given = options(ruleSet);
    if (!startGiven) {
        // A missing entry is what makes the start unknown. The soft value may then lie above the
        // hard line's 5000 or below it, so no number can be given: the row expects "inherited"
        // together with a true flag. A true flag alone therefore does not mean that the new value
        // is known.
        given.inheritedLimits.remove(QStringLiteral("nofile"));
    }
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")), given);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QCOMPARE(describe(limits.soft(QStringLiteral("nofile"))), soft);
    QCOMPARE(limits.isSoftLowered(QStringLiteral("nofile")), lowered);
}

// Rows on which line sets a limit and what number comes out. The class of a line counts before its
// place: the account's own lines, by name or UID, go before group lines, and these before "*";
// only within one class does the later line win. Each expected text holds the number and the line
// it came from, so the right number from the wrong line fails too.
void SessionLimitsTest::values_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QByteArray>("dropIn");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("hard");

    // Rows alike in both rule sets; the hard part, where no line sets it, is
    // init's in Debian 12 and inherited in Debian 13.
    struct Row {
        const char *tag;
        const char *user;
        QByteArray limitsConf;
        QByteArray dropIn;
        const char *item;
        // Written as Debian 12 gives it. The loop below the table turns a text ending in " init"
        // into "inherited" for Debian 13, so one field serves both, while the hard value has a
        // field for each.
        const char *soft;
        const char *hard12;
        const char *hard13;
    };
    // Has to agree with the "Max processes" line in initLimits(), as do the soft texts "63457
    // init" spelled out in the rows.
    const char *const initProcesses = "63457 init";
    const char *const inherited = "inherited";
    // Some numbers worked out: 4294968296 is 2^32 + 1000 and wraps to UID 1000 in 32 bits. -5
    // wraps to 2^64 - 5. In KiB items 18014398509481983, the whole part of (2^64 - 1) / 1024,
    // already counts as unlimited; one less is multiplied and gives 2^64 - 2048. Minutes of cpu
    // time become seconds, so 2 gives 120. "2abc" is read as 2 and gives 2048 bytes.
    const Row rows[] = {
        // Within one class the last line wins, in the file and across files.
        {"last line wins", "alice", "alice soft nproc 10\nalice soft nproc 20\n", "", "nproc", "20 limits.conf:2", initProcesses, inherited},
        {"last file wins", "alice", "alice soft nproc 10\n", "alice soft nproc 30\n", "nproc", "30 50-test.conf:1", initProcesses, inherited},
        {"user beats later default", "alice", "alice soft nproc 10\n* soft nproc 20\n", "", "nproc", "10 limits.conf:1", initProcesses, inherited},
        {"user beats later group", "alice", "alice soft nproc 10\n@users soft nproc 30\n", "", "nproc", "10 limits.conf:1", initProcesses, inherited},
        {"group beats later default", "alice", "@users soft nproc 30\n* soft nproc 20\n", "", "nproc", "30 limits.conf:1", initProcesses, inherited},
        {"group beats earlier default", "alice", "* soft nproc 20\n@users soft nproc 30\n", "", "nproc", "30 limits.conf:2", initProcesses, inherited},
        {"user in limits.conf blocks default drop-in",
         "alice",
         "alice soft nproc 10\n",
         "* - nproc 20\n",
         "nproc",
         "10 limits.conf:1",
         initProcesses,
         inherited},
        {"soft and hard apart", "alice", "alice hard nproc 50\n* soft nproc 20\n", "", "nproc", "20 limits.conf:2", "50 limits.conf:1", "50 limits.conf:1"},
        // "-" whose soft part is taken leaves the hard part alone too.
        {"dash blocked by soft", "alice", "alice soft nproc 10\n* - nproc 50\n", "", "nproc", "10 limits.conf:1", initProcesses, inherited},
        // The soft 50 of "-" is lowered to the hard 10, and still is the line's.
        {"dash after hard only", "alice", "alice hard nproc 10\n* - nproc 50\n", "", "nproc", "10 limits.conf:2", "10 limits.conf:1", "10 limits.conf:1"},
        // UID forms count as the account's own lines; a bare number does not.
        {"uid", "alice", ":1000 soft nproc 7\n", "", "nproc", "7 limits.conf:1", initProcesses, inherited},
        {"uid from", "alice", "1000: soft nproc 7\n", "", "nproc", "7 limits.conf:1", initProcesses, inherited},
        {"uid range", "alice", "999:1000 soft nproc 7\n", "", "nproc", "7 limits.conf:1", initProcesses, inherited},
        {"uid range above", "alice", "1001: soft nproc 7\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"bare number", "alice", "1000 soft nproc 7\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"uid beats group", "alice", ":1000 soft nproc 7\n@users soft nproc 8\n", "", "nproc", "7 limits.conf:1", initProcesses, inherited},
        {"uid wraps", "alice", "4294968296: soft nproc 7\n", "", "nproc", "7 limits.conf:1", initProcesses, inherited},
        // GID forms: by group name or GID, member or primary; ranges of the
        // primary GID only.
        {"group member", "alice", "@zeta soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"group primary", "alice", "@users soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"gid member", "alice", "@:300 soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"gid primary", "alice", "@:100 soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"gid range primary", "alice", "@100:100 soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"gid range of member", "alice", "@300:301 soft nproc 8\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"gid from", "bob", "@20: soft nproc 8\n", "", "nproc", "8 limits.conf:1", initProcesses, inherited},
        {"other group", "bob", "@users soft nproc 8\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"no such group", "alice", "@nosuch soft nproc 8\n", "", "nproc", "63457 init", initProcesses, inherited},
        // "%" domains are for maxlogins only.
        {"percent", "alice", "% soft nproc 9\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"percent group", "alice", "%users soft nproc 9\n", "", "nproc", "63457 init", initProcesses, inherited},
        // Type, item and value are folded, the domain is not.
        {"type and item folded", "alice", "alice SOFT NPROC 11\n", "", "nproc", "11 limits.conf:1", initProcesses, inherited},
        {"domain not folded", "alice", "ALICE soft nproc 11\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"value folded", "alice", "alice hard nofile UNLIMITED\n", "", "nofile", "1024 init", "1048576 limits.conf:1", "1048576 limits.conf:1"},
        // Comments anywhere, blanks and line ends.
        {"comment after", "alice", "alice soft nproc 12 # twelve\n", "", "nproc", "12 limits.conf:1", initProcesses, inherited},
        {"comment glued", "alice", "alice soft nproc 12#x\n", "", "nproc", "12 limits.conf:1", initProcesses, inherited},
        {"comment line", "alice", "  # alice soft nproc 13\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"tabs", "alice", "\talice\tsoft\tnproc\t14\t\n", "", "nproc", "14 limits.conf:1", initProcesses, inherited},
        {"crlf number", "alice", "alice soft nproc 15\r\n", "", "nproc", "15 limits.conf:1", initProcesses, inherited},
        {"no final newline", "alice", "alice soft nproc 10\nalice soft nproc 16", "", "nproc", "16 limits.conf:2", initProcesses, inherited},
        {"extra words", "alice", "alice soft nproc 17 18\n", "", "nproc", "17 limits.conf:1", initProcesses, inherited},
        // Units and their overflow.
        {"cpu minutes", "alice", "alice soft cpu 2\n", "", "cpu", "120 limits.conf:1", "unlimited init", inherited},
        {"data KiB", "alice", "alice soft data 3\n", "", "data", "3072 limits.conf:1", "unlimited init", inherited},
        {"trailing letters", "alice", "alice soft core 2abc\n", "", "core", "2048 limits.conf:1", "unlimited init", inherited},
        {"KiB overflow",
         "alice",
         "alice - fsize 18014398509481983\n",
         "",
         "fsize",
         "unlimited limits.conf:1",
         "unlimited limits.conf:1",
         "unlimited limits.conf:1"},
        {"KiB largest",
         "alice",
         "alice - fsize 18014398509481982\n",
         "",
         "fsize",
         "18446744073709549568 limits.conf:1",
         "18446744073709549568 limits.conf:1",
         "18446744073709549568 limits.conf:1"},
        {"negative wraps",
         "alice",
         "alice hard nproc -5\n",
         "",
         "nproc",
         "63457 init",
         "18446744073709551611 limits.conf:1",
         "18446744073709551611 limits.conf:1"},
        {"too large", "alice", "alice hard nproc 99999999999999999999999\n", "", "nproc", "63457 init", "unlimited limits.conf:1", "unlimited limits.conf:1"},
        {"infinity", "alice", "alice - nproc infinity\n", "", "nproc", "unlimited limits.conf:1", "unlimited limits.conf:1", "unlimited limits.conf:1"},
        {"dash value", "alice", "alice - memlock -\n", "", "memlock", "unlimited limits.conf:1", "unlimited limits.conf:1", "unlimited limits.conf:1"},
        // nice: clamped to [-20, 19] and handed over as 20 - n; "-1" is a
        // level, not "unlimited".
        {"nice low", "alice", "alice - nice -25\n", "", "nice", "40 limits.conf:1", "40 limits.conf:1", "40 limits.conf:1"},
        {"nice high", "alice", "alice - nice 25\n", "", "nice", "1 limits.conf:1", "1 limits.conf:1", "1 limits.conf:1"},
        {"nice minus one", "alice", "alice - nice -1\n", "", "nice", "21 limits.conf:1", "21 limits.conf:1", "21 limits.conf:1"},
        {"nice unlimited", "alice", "alice - nice unlimited\n", "", "nice", "0 init", "0 init", inherited},
        {"rtprio raw", "alice", "alice - rtprio 50\n", "", "rtprio", "50 limits.conf:1", "50 limits.conf:1", "50 limits.conf:1"},
        // nofile: "unlimited" is fs.nr_open.
        {"nofile unlimited", "alice", "alice - nofile unlimited\n", "", "nofile", "1048576 limits.conf:1", "1048576 limits.conf:1", "1048576 limits.conf:1"},
        {"nofile minus one", "alice", "alice hard nofile -1\n", "", "nofile", "1024 init", "1048576 limits.conf:1", "1048576 limits.conf:1"},
        {"nofile soft above hard",
         "alice",
         "alice soft nofile 5000\nalice hard nofile 2000\n",
         "",
         "nofile",
         "2000 limits.conf:1",
         "2000 limits.conf:2",
         "2000 limits.conf:2"},
        // Root is told apart by UID 0: only its own name and the UID forms,
        // where an "@" range is taken for a UID range.
        {"root by name", "toor", "toor soft nproc 5\n", "", "nproc", "5 limits.conf:1", initProcesses, inherited},
        {"root uid", "toor", ":0 soft nproc 5\n", "", "nproc", "5 limits.conf:1", initProcesses, inherited},
        {"root no default", "toor", "* soft nproc 5\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"root no group", "toor", "@root soft nproc 5\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"root other name", "toor", "root soft nproc 5\n", "", "nproc", "63457 init", initProcesses, inherited},
        {"root gid form as uid", "toor", "@:0 soft nproc 5\n", "", "nproc", "5 limits.conf:1", initProcesses, inherited},
        {"root percent range as uid", "toor", "%0:10 soft nproc 5\n", "", "nproc", "5 limits.conf:1", initProcesses, inherited},
    };
    for (const RuleSet ruleSet : bothRuleSets) {
        for (const Row &row : rows) {
            // A copy, since each row is used once for either rule set and the text is changed for
            // one of them.
            QString soft = QLatin1String(row.soft);
            // Debian 13 starts from the inherited soft value where Debian 12
            // starts from init's.
            if (ruleSet == SessionLimits::Debian13 && soft.endsWith(QLatin1String(" init"))) {
                soft = QStringLiteral("inherited");
            }
            // The QByteArray from ruleSetTag() lives until the end of this whole statement, so the
            // pointer taken from it is still good when addRow() formats the name.
            QTest::addRow("%s: %s", ruleSetTag(ruleSet).constData(), row.tag)
                << ruleSet << QString::fromLatin1(row.user) << row.limitsConf << row.dropIn << QString::fromLatin1(row.item) << soft
                << QString::fromLatin1(ruleSet == SessionLimits::Debian12 ? row.hard12 : row.hard13);
        }
    }

    // Where the two modules read a line differently.
    const auto both = [](const char *tag,
                         const char *user,
                         const QByteArray &conf,
                         const char *item,
                         const char *soft12,
                         const char *hard12,
                         const char *soft13,
                         const char *hard13) {
        // One call makes two rows over the same text, without a drop-in. The expectations come as
        // soft and hard of 12, then soft and hard of 13. All four are plain C strings, so a mix-up
        // compiles and shows only as a failing row.
        QTest::addRow("12: %s", tag) << SessionLimits::Debian12 << QString::fromLatin1(user) << conf << QByteArray() << QString::fromLatin1(item)
                                     << QString::fromLatin1(soft12) << QString::fromLatin1(hard12);
        QTest::addRow("13: %s", tag) << SessionLimits::Debian13 << QString::fromLatin1(user) << conf << QByteArray() << QString::fromLatin1(item)
                                     << QString::fromLatin1(soft13) << QString::fromLatin1(hard13);
    };
    // 12 splits at "\r", 13 keeps it in the value.
    both("crlf word", "alice", "alice - nofile unlimited\r\n", "nofile", "1048576 limits.conf:1", "1048576 limits.conf:1", "inherited", "inherited");
    // For 13 "alice\vsoft" is a single word, which leaves three words and no valid line. Nothing
    // is set and the start values stay. In the next row the same happens with "nproc\v5" at the
    // other end of the line.
    both("vertical tab splits in 12 only", "alice", "alice\vsoft nproc 5\n", "nproc", "5 limits.conf:1", "63457 init", "inherited", "inherited");
    both("vertical tab in the value", "alice", "alice soft nproc\v5\n", "nproc", "5 limits.conf:1", "63457 init", "inherited", "inherited");
    // 12 reads a long line in pieces of 1023 bytes, each a line of its own.
    both("long line", "alice", "#" + QByteArray(1022, 'x') + "alice soft nproc 16\n", "nproc", "16 limits.conf:1", "63457 init", "inherited", "inherited");
    // "alice soft nproc 6" takes 18 bytes and so fits in the first piece of 1023; the second piece
    // is blank and changes nothing. In the row before, "#" and 1022 letters fill the first piece
    // exactly, so 12 meets "alice" at the start of the second one. That piece still carries the
    // number of the line it belongs to.
    both("long value", "alice", "alice soft nproc 6" + QByteArray(1100, ' ') + "\n", "nproc", "6 limits.conf:1", "63457 init", "6 limits.conf:1", "inherited");
    // A soft value above the hard one is lowered to it and keeps naming what
    // set it; an inherited soft value stays inherited (lowered where above).
    both("cpu overflow", "alice", "alice soft cpu 307445734561825860\n", "cpu", "unlimited limits.conf:1", "unlimited init", "8192 limits.conf:1", "inherited");
    // 307445734561825859 minutes are 18446744073709551540 seconds, the largest product below the
    // cut. One minute more is the whole part of (2^64 - 1) / 60 and counts as unlimited. In 12
    // init's unlimited soft value is lowered to the new hard one and still names init; in 13 the
    // given 4096 lies below it and stays.
    both("cpu largest",
         "alice",
         "alice hard cpu 307445734561825859\n",
         "cpu",
         "18446744073709551540 init",
         "18446744073709551540 limits.conf:1",
         "inherited",
         "18446744073709551540 limits.conf:1");
    // -25 is clamped to -20 and handed over as 20 + 20 = 40. In 12 init's hard value is 0, so 40
    // is lowered to 0 and goes on naming the line; in 13 the hard start is 8192 and 40 stands.
    both("nice above init", "alice", "alice soft nice -25\n", "nice", "0 limits.conf:1", "0 init", "40 limits.conf:1", "inherited");
    // 19 becomes 20 - 19 = 1. Init's soft 0 is below that and stays in 12. In 13 the given soft
    // 4096 is above 1, is lowered, and names the hard line that caused it.
    both("hard below inherited", "alice", "alice hard nice 19\n", "nice", "0 init", "1 limits.conf:1", "1 limits.conf:1", "1 limits.conf:1");
    // Only Debian 12 resets rttime, which no line can name.
    both("rttime", "alice", "alice - rttime 5\n", "rttime", "unlimited init", "unlimited init", "inherited", "inherited");
}

// Compares the final values, after clamping and lowering, for one item of one account. The columns
// "soft" and "hard" are not fetched by hand, as QTEST looks them up by the name given in its
// second argument, which has to match the name in values_data().
void SessionLimitsTest::values()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, user);
    QFETCH(QByteArray, limitsConf);
    QFETCH(QByteArray, dropIn);
    QFETCH(QString, item);

    const SessionLimits limits = answer(ruleSet, user, limitsConf, dropIn);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    // Checked apart from the values, since a refused session can still report the values set
    // before the refusal.
    QVERIFY2(limits.isSessionAllowed(), qPrintable(limits.refusalReason()));
    QCOMPARE(limits.ruleSet(), ruleSet);
    QCOMPARE(limits.userName(), user);
    QTEST(describe(limits.soft(item)), "soft");
    QTEST(describe(limits.hard(item)), "hard");
}

// Makes four rows from each entry: both rule sets, each with and without set_all. The source shows
// where a start value came from: "init" for items listed by initLimits(), "default" for memlock
// and msgqueue, which it leaves out.
void SessionLimitsTest::startValues_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<bool>("setAll");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("hard");

    // No line at all: Debian 12 resets every item to init's limits, the
    // soft nofile capped at 1024, items init does not list to the module's
    // defaults; Debian 13 only with "set_all".
    const struct {
        const char *item;
        const char *soft;
        const char *hard;
    } reset[] = {
        {"cpu", "unlimited init", "unlimited init"},
        {"stack", "8388608 init", "unlimited init"},
        {"core", "0 init", "unlimited init"},
        {"nproc", "63457 init", "63457 init"},
        {"nofile", "1024 init", "1048576 init"},
        {"memlock", "65536 default", "65536 default"},
        {"msgqueue", "819200 default", "819200 default"},
        {"nice", "0 init", "0 init"},
        {"rttime", "unlimited init", "unlimited init"},
    };
    for (const auto &row : reset) {
        QTest::addRow("12: %s", row.item) << SessionLimits::Debian12 << false << QString::fromLatin1(row.item) << QString::fromLatin1(row.soft)
                                          << QString::fromLatin1(row.hard);
        // set_all changes nothing in 12, which resets the items anyway, so the expectation is that
        // of the row before. The same numbers are expected from 13 once set_all is given, and that
        // is why one table is enough.
        QTest::addRow("12 set_all: %s", row.item) << SessionLimits::Debian12 << true << QString::fromLatin1(row.item) << QString::fromLatin1(row.soft)
                                                  << QString::fromLatin1(row.hard);
        QTest::addRow("13 set_all: %s", row.item) << SessionLimits::Debian13 << true << QString::fromLatin1(row.item) << QString::fromLatin1(row.soft)
                                                  << QString::fromLatin1(row.hard);
        QTest::addRow("13: %s", row.item) << SessionLimits::Debian13 << false << QString::fromLatin1(row.item) << QStringLiteral("inherited")
                                          << QStringLiteral("inherited");
    }
}

void SessionLimitsTest::startValues()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(bool, setAll);
    QFETCH(QString, item);

    // A lone comment as the whole file makes sure that no line sets anything, so each value
    // compared below is a start value.
    QVERIFY(SystemFixture::writeLimitsConf("# nothing\n"));
    SessionLimits::Options given = options(ruleSet);
    given.setAll = setAll;
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")), given);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QTEST(describe(limits.soft(item)), "soft");
    QTEST(describe(limits.hard(item)), "hard");
}

// Covers what limits.conf can set besides resource limits. The four text columns use "unset" where
// no line takes effect, which covers a missing line as well as one whose value leaves the setting
// alone.
void SessionLimitsTest::settings_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("noNewPrivs");
    QTest::addColumn<QString>("chroot");
    QTest::addColumn<QString>("loginLimit");
    // True while logins are counted for the account, false when they are counted for the whole
    // system. With no login line at all it is true, so the rows about other settings expect true.
    QTest::addColumn<bool>("perUser");

    for (const RuleSet ruleSet : bothRuleSets) {
        const QByteArray tag = ruleSetTag(ruleSet);
        QTest::addRow("%s: none", tag.constData()) << ruleSet << QStringLiteral("alice") << QByteArray() << QStringLiteral("unset") << QStringLiteral("unset")
                                                   << QStringLiteral("unset") << QStringLiteral("unset") << true;
        // priority and nonewprivs: the last matching line, whatever its class.
        QTest::addRow("%s: last priority wins", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - priority 5\n* - priority -3\n") << QStringLiteral("-3 limits.conf:2")
            << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("unset") << true;
        // The bad value is passed over and the earlier 5 stays. nonewprivs behaves otherwise:
        // there a bad value counts as 0 and takes back the 1 of an earlier line, as a row further
        // down shows.
        QTest::addRow("%s: priority bad value", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - priority 5\nalice - priority high\n") << QStringLiteral("5 limits.conf:1")
            << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("unset") << true;
        QTest::addRow("%s: nonewprivs", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("@users - nonewprivs 1\n") << QStringLiteral("unset") << QStringLiteral("true limits.conf:1")
            << QStringLiteral("unset") << QStringLiteral("unset") << true;
        // The word in the type column is not looked at for this item, while a resource limit with
        // such a type would be passed over as UnknownType.
        QTest::addRow("%s: nonewprivs any type", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice whatever nonewprivs 1\n") << QStringLiteral("unset")
            << QStringLiteral("true limits.conf:1") << QStringLiteral("unset") << QStringLiteral("unset") << true;
        // Taken as 0, which leaves the flag alone, as 0 itself does.
        QTest::addRow("%s: nonewprivs bad value is 0", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - nonewprivs 1\n* - nonewprivs yes\n") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("unset") << true;
        // chroot: the value lower-cased.
        QTest::addRow("%s: chroot folded", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - chroot /ETC\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("/etc limits.conf:1") << QStringLiteral("unset") << true;
        // Login limits: the class rule of the rlimits; "%" counts.
        QTest::addRow("%s: maxlogins", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxlogins 4\n* - maxlogins 2\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("4 limits.conf:1") << true;
        // "%zeta" ranks like a group line, so its 4 holds against the later "*". Here the domain
        // counts, whereas on a resource limit a "%" line sets nothing.
        QTest::addRow("%s: maxlogins percent group", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("%zeta - maxlogins 4\n* - maxlogins 2\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("4 limits.conf:1") << true;
        QTest::addRow("%s: maxlogins percent beaten by group", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("@zeta - maxlogins 3\n% - maxlogins 4\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("3 limits.conf:1") << true;
        // Unlimited is no number to hold anyone to, so it is reported as no login limit.
        QTest::addRow("%s: maxlogins unlimited", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxlogins unlimited\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("unset") << true;
        QTest::addRow("%s: maxsyslogins", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("* - maxsyslogins 30\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("30 limits.conf:1") << false;
        // The kind of count is that of the last line naming a login item,
        // even a line that sets nothing.
        QTest::addRow("%s: syslogins flag from ignored line", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxlogins 4\n% - maxsyslogins 9\n") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("4 limits.conf:1") << false;
        QTest::addRow("%s: syslogins flag from bad value", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxsyslogins 4\n* - maxlogins many\n") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("4 limits.conf:1") << true;
        // An unknown type does not spoil a login line either: the 6 is taken.
        QTest::addRow("%s: maxlogins bad type", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice maximum maxlogins 6\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("6 limits.conf:1") << true;
        // For UID 0 the login limit is dropped, so the 0 is not reported, even though the line
        // names the account itself.
        QTest::addRow("%s: root login limit", tag.constData())
            << ruleSet << QStringLiteral("toor") << QByteArray("toor - maxlogins 0\n") << QStringLiteral("unset") << QStringLiteral("unset")
            << QStringLiteral("unset") << QStringLiteral("unset") << true;
    }
    // 13 takes the rest of the line as the value.
    QTest::addRow("12: nonewprivs extra word") << SessionLimits::Debian12 << QStringLiteral("alice") << QByteArray("alice - nonewprivs 1 x\n")
                                               << QStringLiteral("unset") << QStringLiteral("true limits.conf:1") << QStringLiteral("unset")
                                               << QStringLiteral("unset") << true;
    // The value is "1 x" here, which is no number. It counts as 0 and leaves the flag alone, while
    // 12 stops at the fourth word and sees 1.
    QTest::addRow("13: nonewprivs extra word") << SessionLimits::Debian13 << QStringLiteral("alice") << QByteArray("alice - nonewprivs 1 x\n")
                                               << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("unset")
                                               << QStringLiteral("unset") << true;
    QTest::addRow("12: chroot with a blank") << SessionLimits::Debian12 << QStringLiteral("alice") << QByteArray("alice - chroot /usr  share \n")
                                             << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("/usr limits.conf:1")
                                             << QStringLiteral("unset") << true;
    QTest::addRow("13: chroot with a blank") << SessionLimits::Debian13 << QStringLiteral("alice") << QByteArray("alice - chroot /usr  share \n")
                                             // No such directory: refused, and shut in nowhere.
                                             << QStringLiteral("unset") << QStringLiteral("unset") << QStringLiteral("unset")
                                             << QStringLiteral("unset") << true;
}

void SessionLimitsTest::settings()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, user);
    QFETCH(QByteArray, limitsConf);

    const SessionLimits limits = answer(ruleSet, user, limitsConf);
    // Whether the session is allowed is not checked here, because the chroot row with a blank in
    // its path is refused in 13 and its settings still have to be readable.
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QTEST(describe(limits.priority()), "priority");
    QTEST(describe(limits.noNewPrivs()), "noNewPrivs");
    QTEST(describe(limits.chroot()), "chroot");
    QTEST(describe(limits.loginLimit()), "loginLimit");
    QTEST(limits.loginsCountedPerUser(), "perUser");
}

// A stop line is a domain that matches the account, followed by one more word that begins with
// "-". It ends the reading and leaves the whole session as it was. "*" and the plain "%" forms do
// not stop, and neither does a line with a third word.
void SessionLimitsTest::stopLine_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QString>("stopLine");

    const struct {
        const char *tag;
        const char *user;
        const char *conf;
        // Empty where nothing stops the reading. Such a row has to end with "alice soft nproc 5",
        // because stopLine() looks for that value on the last line of the text.
        const char *stopLine;
    } rows[] = {
        {"own name", "alice", "alice soft nproc 5\nalice -\n", "limits.conf:2"},
        {"group", "alice", "alice soft nproc 5\n@zeta -\n", "limits.conf:2"},
        {"primary gid range", "alice", "@100:200 -\n", "limits.conf:1"},
        {"uid", "alice", ":1000 -\n", "limits.conf:1"},
        {"uid range", "alice", "900:1100 -\n", "limits.conf:1"},
        {"percent gid as uid", "alice", "%:1000 -\n", "limits.conf:1"},
        {"dash word", "alice", "alice -x\n", "limits.conf:1"},
        {"after blank lines", "alice", "\n  \t\nalice -\n", "limits.conf:3"},
        {"default does not stop", "alice", "* -\nalice soft nproc 5\n", ""},
        {"percent does not stop", "alice", "% -\n%users -\nalice soft nproc 5\n", ""},
        {"other account", "alice", "bob -\n@sudo -\n:1001 -\nalice soft nproc 5\n", ""},
        {"three words do not stop", "alice", "alice - nproc\nalice soft nproc 5\n", ""},
        // Unlike a four-column "@" line, one that stops counts for root.
        {"root group", "toor", "toor soft nproc 5\n@root -\n", "limits.conf:2"},
    };
    for (const RuleSet ruleSet : bothRuleSets) {
        for (const auto &row : rows) {
            QTest::addRow("%s: %s", ruleSetTag(ruleSet).constData(), row.tag)
                << ruleSet << QString::fromLatin1(row.user) << QByteArray(row.conf) << QString::fromLatin1(row.stopLine);
        }
    }
}

void SessionLimitsTest::stopLine()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, user);
    QFETCH(QByteArray, limitsConf);
    QFETCH(QString, stopLine);

    // The drop-in would set a value and name a typo, were it read.
    const SessionLimits limits = answer(ruleSet, user, limitsConf, "alice soft nofile 77\nnonsense\n");
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QVERIFY(limits.isSessionAllowed());
    // Without a stop line the source gives an empty text, which is what the rows that read on
    // expect, so this one comparison serves both kinds of row.
    QCOMPARE(shortSource(limits.stopLine()), stopLine);
    if (stopLine.isEmpty()) {
        // The number of newlines is the number of the last line, where these rows keep their
        // value: two lines give "5 limits.conf:2".
        QCOMPARE(describe(limits.soft(QStringLiteral("nproc"))), QStringLiteral("5 limits.conf:%1").arg(limitsConf.count('\n')));
        // The drop-in comes after limits.conf, and finding it in the list proves that the reading
        // went on past the line in question.
        QCOMPARE(fileNames(limits.filesRead()), QStringList({QStringLiteral("limits.conf"), QStringLiteral("50-test.conf")}));
        return;
    }
    // Nothing at all is set: not the line before, not init's limits.
    for (const QString &item : SessionLimits::resourceItems()) {
        QCOMPARE(describe(limits.soft(item)), QStringLiteral("inherited"));
        QCOMPARE(describe(limits.hard(item)), QStringLiteral("inherited"));
    }
    QCOMPARE(describe(limits.priority()), QStringLiteral("unset"));
    // Source lines are counted from 1 and the split list from 0, hence the - 1. The text is kept
    // without its newline, as split() gives it.
    QCOMPARE(limits.stopLine().text, QString::fromLatin1(limitsConf.split('\n').at(limits.stopLine().line - 1)));
    // The drop-in is left out altogether and not just ignored, so its "nonsense" must not turn up
    // among the passed-over lines either.
    QCOMPARE(fileNames(limits.filesRead()), QStringList({QStringLiteral("limits.conf")}));
    QVERIFY(limits.ignoredLines().isEmpty());
}

void SessionLimitsTest::verdict_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<bool>("allowed");
    // An empty part is contained in any text and so checks nothing. For allowed sessions it is
    // verdict() that makes sure the reason is empty.
    QTest::addColumn<QString>("reasonPart");

    for (const RuleSet ruleSet : bothRuleSets) {
        const QByteArray tag = ruleSetTag(ruleSet);
        // Alice is held by the line of her group. The nproc line in front of it is what verdict()
        // looks for to check that values set before a refusal are still reported.
        QTest::addRow("%s: no login", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice soft nproc 5\n@users - maxlogins 0\n") << false << QStringLiteral("login limit is 0");
        // A limit of 0 refuses whichever way logins are counted: no count of open sessions is
        // needed to know the outcome, so it can be given here.
        QTest::addRow("%s: no system login", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("* - maxsyslogins 0\n") << false << QStringLiteral("login limit is 0");
        // Root is never held to a login limit, not even 0.
        QTest::addRow("%s: root no login", tag.constData()) << ruleSet << QStringLiteral("toor") << QByteArray(":0 - maxlogins 0\n") << true << QString();
        // Sessions already open are not counted here.
        QTest::addRow("%s: two logins", tag.constData()) << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxlogins 2\n") << true << QString();
        // Debian 13's module only logs a limit of 1 as too low for logind, and
        // goes on without counting.
        QTest::addRow("%s: one login", tag.constData()) << ruleSet << QStringLiteral("alice") << QByteArray("alice - maxlogins 1\n") << true << QString();
        QTest::addRow("%s: chroot missing", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - chroot /no/such/jail\n") << false << QStringLiteral("/no/such/jail");
        // The value is folded: the directory looked for is "/srv/jail".
        QTest::addRow("%s: chroot folded", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - chroot /USR/Share\n") << true << QString();
        // The path exists but is a file, so looking only for existence would let this session
        // through.
        QTest::addRow("%s: chroot not a directory", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("alice - chroot /etc/passwd\n") << false << QStringLiteral("/etc/passwd");
        QTest::addRow("%s: chroot of another account", tag.constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("bob - chroot /no/such/jail\n") << true << QString();
    }
    // 13 keeps the "\r" of a CRLF line in the path.
    QTest::addRow("12: chroot crlf") << SessionLimits::Debian12 << QStringLiteral("alice") << QByteArray("alice - chroot /usr\r\n") << true << QString();
    // The path is "/usr\r" here, which is not there. The reason contains "/usr" all the same,
    // which is all that is compared. 12 takes the "\r" for white space and finds the directory.
    QTest::addRow("13: chroot crlf") << SessionLimits::Debian13 << QStringLiteral("alice") << QByteArray("alice - chroot /usr\r\n") << false
                                     << QStringLiteral("/usr");
}

void SessionLimitsTest::verdict()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, user);
    QFETCH(QByteArray, limitsConf);
    QFETCH(bool, allowed);
    QFETCH(QString, reasonPart);

    const SessionLimits limits = answer(ruleSet, user, limitsConf);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QCOMPARE(limits.isSessionAllowed(), allowed);
    // Ties the two answers together: a refused session must give a reason, and an allowed one must
    // not.
    QCOMPARE(limits.refusalReason().isEmpty(), allowed);
    QVERIFY2(limits.refusalReason().contains(reasonPart), qPrintable(limits.refusalReason()));
    // Goes by the text of the row, which only the "no login" rows begin with. A row added with the
    // same beginning is held to this check too.
    if (limitsConf.startsWith("alice soft nproc 5")) {
        // The values the module sets before it refuses are still reported.
        QCOMPARE(describe(limits.soft(QStringLiteral("nproc"))), QStringLiteral("5 limits.conf:1"));
    }
}

void SessionLimitsTest::dropIns_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    // Chooses the branch in dropIns() that sets up the files. A word not known there ends up in
    // the last branch, the one for a conf= file that is missing, so a misspelt layout does not
    // fail by itself.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("filesRead");
    QTest::addColumn<QString>("nproc");
    QTest::addColumn<bool>("allowed");

    for (const RuleSet ruleSet : bothRuleSets) {
        const QByteArray tag = ruleSetTag(ruleSet);
        // Only "*.conf", not hidden ones, in byte order.
        QTest::addRow("%s: names", tag.constData()) << ruleSet << QStringLiteral("names") << names("limits.conf B.conf a.conf b.conf")
                                                    << QStringLiteral("3 b.conf:1") << true;
        // A directory named like a drop-in opens and has no line.
        QTest::addRow("%s: directory", tag.constData())
            << ruleSet << QStringLiteral("directory") << names("limits.conf a.conf z.conf") << QStringLiteral("26 z.conf:1") << true;
        // conf= reads that file only, and it must exist.
        QTest::addRow("%s: conf option", tag.constData())
            << ruleSet << QStringLiteral("conf") << names("other.conf") << QStringLiteral("9 other.conf:1") << true;
        // No file is listed as read, not even limits.conf, which does exist: conf= takes the place
        // of the usual files and there is no way back to them.
        QTest::addRow("%s: conf option missing", tag.constData())
            << ruleSet << QStringLiteral("conf missing") << QStringList()
            // Refused before anything is set: not even init's limits.
            << QStringLiteral("inherited") << false;
    }
    // A dangling link fails the session in 12, before anything is set, and
    // is passed over in 13.
    QTest::addRow("12: dangling link") << SessionLimits::Debian12 << QStringLiteral("dangling") << names("limits.conf a.conf") << QStringLiteral("inherited")
                                       << false;
    // m.conf is the dangling link and sorts between the other two. 13 goes on to z.conf and takes
    // its 26; 12 ends at the link, so its list stops with a.conf and not even the 1 read there is
    // kept.
    QTest::addRow("13: dangling link") << SessionLimits::Debian13 << QStringLiteral("dangling") << names("limits.conf a.conf z.conf")
                                       << QStringLiteral("26 z.conf:1") << true;
}

// Every layout starts from a limits.conf that sets 100, so a result of 100 would mean that neither
// a drop-in nor the conf= file was taken.
void SessionLimitsTest::dropIns()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, layout);

    QVERIFY(SystemFixture::writeLimitsConf("alice soft nproc 100\n"));
    const QDir dropIns(SystemFixture::path(SystemFixture::LimitsDropIns));
    SessionLimits::Options given = options(ruleSet);
    // Has to outlive the query below, because given.confFile points into it and the directory goes
    // when this object does.
    QTemporaryDir other;
    // Written in the order b, a, B while B, a, b is expected, so neither the order of creation nor
    // a sort that ignores case gives the right list.
    if (layout == QLatin1String("names")) {
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b.conf"), "alice soft nproc 3\n"));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "alice soft nproc 2\n"));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("B.conf"), "alice soft nproc 1\n"));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral(".hidden.conf"), "alice soft nproc 4\n"));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("c.conf~"), "alice soft nproc 5\n"));
        // This file and "c.conf~" sort after b.conf, so reading either would change the result to
        // 6 or 5. The hidden file sorts first and would not change the value; only the list of
        // files read would show it.
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("d.CONF"), "alice soft nproc 6\n"));
    } else if (layout == QLatin1String("directory") || layout == QLatin1String("dangling")) {
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "alice soft nproc 1\n"));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("z.conf"), "alice soft nproc 26\n"));
        if (layout == QLatin1String("directory")) {
            QVERIFY(dropIns.mkdir(QStringLiteral("m.conf")));
        } else {
            // The first argument is the target, which does not exist, and the second is the name
            // of the link. Listing the directory shows the entry, but opening it fails.
            QVERIFY(QFile::link(QStringLiteral("/nonexistent/target.conf"), dropIns.filePath(QStringLiteral("m.conf"))));
        }
    } else if (layout == QLatin1String("conf")) {
        // Present only to be left out: if drop-ins were read beside a conf= file, the value could
        // be 1 and the list would hold this name.
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "alice soft nproc 1\n"));
        given.confFile = other.filePath(QStringLiteral("other.conf"));
        QVERIFY(writeFile(given.confFile, "alice soft nproc 9\n"));
    } else {
        given.confFile = other.filePath(QStringLiteral("missing.conf"));
    }

    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")), given);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QTEST(fileNames(limits.filesRead()), "filesRead");
    QTEST(describe(limits.soft(QStringLiteral("nproc"))), "nproc");
    QTEST(limits.isSessionAllowed(), "allowed");
    if (!limits.isSessionAllowed()) {
        // Each layout that is refused, the missing conf= file and 12's dangling link, is refused
        // because a file does not open, so the reason has to say so.
        QVERIFY2(limits.refusalReason().contains(QLatin1String("cannot open")), qPrintable(limits.refusalReason()));
    }
}

void SessionLimitsTest::ignoredLines_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QStringList>("ignored");

    // Every malformed line is named, whichever account it is for.
    const QByteArray typos =
        "bob soft nproc\n" // 1: three columns
        "bob:x soft nproc 5\n" // 2: not a range
        "@1:2:3 -\n" // 3: not a range, before the column count
        "bob soft nprocs 5\n" // 4
        "bob sfot nproc 5\n" // 5
        "bob soft nproc many\n" // 6
        "%users soft nproc 5\n" // 7
        "%100:200 - maxlogins 5\n" // 8
        "bob - nonewprivs yes\n" // 9: logged, and taken as 0
        "bob - nice unlimited\n" // 10
        "bob - priority -\n" // 11
        "alice soft nproc 5\n" // fine
        "* soft rttime 5\n" // 13: no line can name rttime
        "bob hard\n" // 14: two columns, not "-"
        "@:abc soft nproc 5\n"; // 15
    const QStringList expected = {
        QStringLiteral("limits.conf:1 InvalidLine"),
        QStringLiteral("limits.conf:2 BadRange"),
        QStringLiteral("limits.conf:3 BadRange"),
        QStringLiteral("limits.conf:4 UnknownItem"),
        QStringLiteral("limits.conf:5 UnknownType"),
        QStringLiteral("limits.conf:6 BadValue"),
        QStringLiteral("limits.conf:7 LoginsOnlyDomain"),
        QStringLiteral("limits.conf:8 UnsupportedRange"),
        QStringLiteral("limits.conf:9 BadValue"),
        QStringLiteral("limits.conf:10 BadValue"),
        QStringLiteral("limits.conf:11 BadValue"),
        QStringLiteral("limits.conf:13 UnknownItem"),
        QStringLiteral("limits.conf:14 InvalidLine"),
        QStringLiteral("limits.conf:15 BadRange"),
    };
    for (const RuleSet ruleSet : bothRuleSets) {
        QTest::addRow("%s: typos", ruleSetTag(ruleSet).constData()) << ruleSet << QStringLiteral("alice") << typos << expected;
        // Root gets the same list, although "*" and group lines set no limits for UID 0: lines are
        // checked for form whether or not they could apply.
        QTest::addRow("%s: typos, root", ruleSetTag(ruleSet).constData()) << ruleSet << QStringLiteral("toor") << typos << expected;
        // A blank line is nothing: not a part of the line after it.
        QTest::addRow("%s: blank lines", ruleSetTag(ruleSet).constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("\n   \nbob soft nproc\n\t\n@1:2:3 -\n")
            << QStringList{QStringLiteral("limits.conf:3 InvalidLine"), QStringLiteral("limits.conf:5 BadRange")};
        // Nothing after a stop line is read.
        QTest::addRow("%s: after stop", ruleSetTag(ruleSet).constData())
            << ruleSet << QStringLiteral("alice") << QByteArray("bob soft nproc\nalice -\nbob soft nproc\n")
            << QStringList{QStringLiteral("limits.conf:1 InvalidLine")};
    }
    // 12 splits at any white space and reads four words; 13 at blanks, and
    // the value is the rest of the line.
    QTest::addRow("12: rest of line") << SessionLimits::Debian12 << QStringLiteral("alice")
                                      << QByteArray("bob soft nofile unlimited\r\nbob\vsoft nproc 5\nbob - nonewprivs 1 0\n") << QStringList();
    QTest::addRow("13: rest of line")
        << SessionLimits::Debian13 << QStringLiteral("alice") << QByteArray("bob soft nofile unlimited\r\nbob\vsoft nproc 5\nbob - nonewprivs 1 0\n")
        << QStringList({QStringLiteral("limits.conf:1 BadValue"), QStringLiteral("limits.conf:2 InvalidLine"), QStringLiteral("limits.conf:3 BadValue")});
    // 13's value of white space alone is no number, whatever the next line
    // begins with; 12 sees three words.
    QTest::addRow("12: value of white space") << SessionLimits::Debian12 << QStringLiteral("alice")
                                              << QByteArray("bob soft nproc \v\n1000: soft nproc 5\nbob - priority \r\n-5: - nproc 5\n")
                                              << QStringList({QStringLiteral("limits.conf:1 InvalidLine"), QStringLiteral("limits.conf:3 InvalidLine")});
    // The lines in between are good and must not be listed: "1000:" and even "-5:" pass as ranges.
    // They begin with digits or a minus sign, so a number read on past the end of the line before
    // would be noticed.
    QTest::addRow("13: value of white space") << SessionLimits::Debian13 << QStringLiteral("alice")
                                              << QByteArray("bob soft nproc \v\n1000: soft nproc 5\nbob - priority \r\n-5: - nproc 5\n")
                                              << QStringList({QStringLiteral("limits.conf:1 BadValue"), QStringLiteral("limits.conf:3 BadValue")});
    // 12 reads the rest of a long line as a line of its own.
    QTest::addRow("12: long line") << SessionLimits::Debian12 << QStringLiteral("alice") << QByteArray("#" + QByteArray(1022, 'x') + "typo\n")
                                   << QStringList{QStringLiteral("limits.conf:1 InvalidLine")};
    QTest::addRow("13: long line") << SessionLimits::Debian13 << QStringLiteral("alice") << QByteArray("#" + QByteArray(1022, 'x') + "typo\n") << QStringList();
}

void SessionLimitsTest::ignoredLines()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QString, user);
    QFETCH(QByteArray, limitsConf);

    const SessionLimits limits = answer(ruleSet, user, limitsConf);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QTEST(describe(limits.ignoredLines()), "ignored");
    // What is reported has to be fit for showing as one line of text: neither the reason nor the
    // quoted line is empty, and no newline is left in it.
    for (const SessionLimits::IgnoredLine &line : limits.ignoredLines()) {
        QVERIFY(!line.reasonText.isEmpty());
        QVERIFY(!line.text.isEmpty());
        QVERIFY(!line.text.contains(QLatin1Char('\n')));
    }
}

void SessionLimitsTest::initLimitsFile_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("item");
    QTest::addColumn<quint64>("soft");
    QTest::addColumn<quint64>("hard");
    // An int and not the enum, so that the column needs no metatype of its own; rows and test cast
    // on both sides.
    QTest::addColumn<int>("origin");

    // Given the type of the columns, since Qt Test wants the type of each streamed value to match
    // the column it goes into.
    const quint64 infinity = RLIM_INFINITY;
    for (const RuleSet ruleSet : bothRuleSets) {
        const QByteArray tag = ruleSetTag(ruleSet);
        QTest::addRow("%s: unit", tag.constData()) << ruleSet << initLimits() << QStringLiteral("nproc") << quint64(63457) << quint64(63457)
                                                   << int(PamStartLimit::Init);
        QTest::addRow("%s: no unit", tag.constData()) << ruleSet << initLimits() << QStringLiteral("rtprio") << quint64(0) << quint64(0)
                                                      << int(PamStartLimit::Init);
        // Init's soft value is 1048576 and comes out as 1024, while the hard value is left as it
        // is. The origin stays Init, so the cap does not count as a default.
        QTest::addRow("%s: nofile capped", tag.constData())
            << ruleSet << initLimits() << QStringLiteral("nofile") << quint64(1024) << quint64(1048576) << int(PamStartLimit::Init);
        QTest::addRow("%s: missing: default", tag.constData())
            << ruleSet << initLimits() << QStringLiteral("msgqueue") << quint64(819200) << quint64(819200) << int(PamStartLimit::Default);
        // 8 << 20 is 8388608 bytes, the number that initLimits() has for the soft stack as well.
        // Only the origin tells the default from init's value.
        QTest::addRow("%s: no file: stack default", tag.constData())
            << ruleSet << QByteArray() << QStringLiteral("stack") << quint64(8 << 20) << infinity << int(PamStartLimit::Default);
        QTest::addRow("%s: no file: nofile default", tag.constData())
            << ruleSet << QByteArray() << QStringLiteral("nofile") << quint64(1024) << quint64(1024) << int(PamStartLimit::Default);
        // Unset means that there is neither a line nor a default. The two zeros only fill the
        // columns, as initLimitsFile() skips the numbers for this origin.
        QTest::addRow("%s: no file: nice unset", tag.constData())
            << ruleSet << QByteArray() << QStringLiteral("nice") << quint64(0) << quint64(0) << int(PamStartLimit::Unset);
        // The columns are found from the end by the header's length: a line
        // of another length has no unit, and its last word is the hard value.
        QTest::addRow("%s: short unit line", tag.constData())
            << ruleSet << QByteArray(kernelLine("Limit", "Soft Limit", "Hard Limit", "Units") + "Max processes 5 6 processes\n") << QStringLiteral("nproc")
            << quint64(infinity) << quint64(infinity) << int(PamStartLimit::Default);
        // The line is far shorter than the header's 78 characters, so it is read as one without a
        // unit: 6 is hard, 5 is soft, and the rest is the name. By the same rule the row before
        // takes "processes" for the hard value, which leaves no line for "Max processes" and so
        // gives the default.
        QTest::addRow("%s: short line", tag.constData())
            << ruleSet << QByteArray(kernelLine("Limit", "Soft Limit", "Hard Limit", "Units") + "Max processes 5 6\n") << QStringLiteral("nproc") << quint64(5)
            << quint64(6) << int(PamStartLimit::Init);
        // Without the header every line is taken for one without a unit.
        QTest::addRow("%s: no header", tag.constData())
            << ruleSet << kernelLine("Max processes", "7", "8", nullptr) << QStringLiteral("nproc") << quint64(7) << quint64(8) << int(PamStartLimit::Init);
        // A word that is no number is read as 0, and the line still counts: the origin is Init and
        // the hard 8 is kept.
        QTest::addRow("%s: not a number", tag.constData())
            << ruleSet << kernelLine("Max processes", "many", "8", nullptr) << QStringLiteral("nproc") << quint64(0) << quint64(8) << int(PamStartLimit::Init);
    }
    // 12 reads lines of at most 255 bytes: the rest of a longer one is a
    // line of its own.
    const QByteArray longLine = "Max processes 9 " + QByteArray(250, ' ') + "10\n";
    // The text is 16 + 250 + 2 = 268 bytes before its newline, so "10" falls into the second
    // piece. The first piece then ends in the word 9, which is taken for the hard value, and what
    // is left in front no longer makes the name "Max processes". Neither piece sets nproc, and the
    // default stays.
    QTest::addRow("12: long line") << SessionLimits::Debian12 << longLine << QStringLiteral("nproc") << quint64(infinity) << quint64(infinity)
                                   << int(PamStartLimit::Default);
    QTest::addRow("13: long line") << SessionLimits::Debian13 << longLine << QStringLiteral("nproc") << quint64(9) << quint64(10) << int(PamStartLimit::Init);
}

void SessionLimitsTest::initLimitsFile()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(QByteArray, content);
    QFETCH(QString, item);
    QFETCH(int, origin);

    // The content goes straight to the parser without a file in between. Empty content is how the
    // "no file" rows say that there is nothing to read.
    const PamStartLimits start = PamKernelLimits::startLimits(content, ruleSet);
    // The start limits stand in the order of resourceItems(), so the position in that list is the
    // index. The item in a row must be spelled as it is there: indexOf() gives -1 for an unknown
    // name, which is no valid index.
    const PamStartLimit limit = start[SessionLimits::resourceItems().indexOf(item)];
    QCOMPARE(int(limit.origin), origin);
    if (origin != PamStartLimit::Unset) {
        QTEST(limit.soft, "soft");
        QTEST(limit.hard, "hard");
    }
}

void SessionLimitsTest::unreadableFile_data()
{
    QTest::addColumn<RuleSet>("ruleSet");
    // Handed to PamLimitsSession by the test, so both cases can be tried whatever user the test
    // process has.
    QTest::addColumn<bool>("runningAsRoot");
    // False means that there is no answer. "allowed" is then still true in the table, so a caller
    // has to look at valid first and must not read that as permission.
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("allowed");

    for (const RuleSet ruleSet : bothRuleSets) {
        const QByteArray tag = ruleSetTag(ruleSet);
        // The module, as root, cannot read it either: the session fails.
        QTest::addRow("%s: as root", tag.constData()) << ruleSet << true << true << false;
        // The module could read what this user cannot: no answer.
        QTest::addRow("%s: as a user", tag.constData()) << ruleSet << false << false << true;
    }
}

// Uses the private classes for the first part, because the public one offers no way to say who is
// asking. The account is put together by hand from alice's name, UID and GID.
void SessionLimitsTest::unreadableFile()
{
    QFETCH(RuleSet, ruleSet);
    QFETCH(bool, runningAsRoot);

    // The namespace drops CAP_DAC_OVERRIDE: mode 000 keeps even root out.
    QVERIFY(SystemFixture::writeLimitsConf("alice soft nproc 5\n"));
    // The file must be written before it is closed to reading. It holds a good line, so its
    // content can be ruled out as the reason for the refusal.
    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    SessionLimitsPrivate result;
    PamAccount account;
    account.name = alice.name().toUtf8();
    account.uid = alice.uid();
    account.gid = alice.gid();
    PamLimitsSession(options(ruleSet), account, runningAsRoot).run(result);
    QTEST(result.valid, "valid");
    QTEST(result.sessionAllowed, "allowed");
    // Both outcomes have to name the file, but in different places: errorString when no answer
    // could be given, refusalReason when the answer is that the session fails.
    if (!result.valid) {
        QVERIFY(result.errorString.contains(QLatin1String("/etc/security/limits.conf")));
    } else {
        QVERIFY(result.refusalReason.contains(QLatin1String("/etc/security/limits.conf")));
    }

    // The same through the public class, as the process is: root.
    const SessionLimits limits = SessionLimits::forUser(alice, options(ruleSet));
    // The file cannot be read, yet the answer is valid, because the module running as root would
    // fail on it in the same way.
    QVERIFY(limits.isValid());
    QVERIFY(!limits.isSessionAllowed());
}

// A default-constructed UserInfo stands for no account. The query has to say so with an error, and
// must not fall back to limits that would suit some other account.
void SessionLimitsTest::nullAccount()
{
    const SessionLimits limits = SessionLimits::forUser(UserInfo(), options(SessionLimits::Debian12));
    QVERIFY(!limits.isValid());
    QVERIFY(!limits.errorString().isEmpty());
}

void SessionLimitsTest::installedPackage_data()
{
    QTest::addColumn<QByteArray>("status");
    // Whether the text holds an installed libpam-modules. Where it is false, the rule set in the
    // next column is not compared and only fills its place.
    QTest::addColumn<bool>("known");
    QTest::addColumn<RuleSet>("ruleSet");

    // A neighbour with a version of its own, put before the wanted paragraph in one row and after
    // it in another. It shows that the version is taken from the right paragraph and not from the
    // first or last one in the text.
    const QByteArray other = "Package: libpam0g\nStatus: install ok installed\nVersion: 1.7.0-5\n\n";
    QTest::newRow("bookworm") << QByteArray(other + "Package: libpam-modules\nStatus: install ok installed\nVersion: 1.5.2-6+deb12u1\n") << true
                              << SessionLimits::Debian12;
    QTest::newRow("trixie") << QByteArray("Package: libpam-modules\nStatus: install ok installed\nMulti-Arch: same\nVersion: 1.7.0-5\n\n" + other) << true
                            << SessionLimits::Debian13;
    // The parts of the version are compared as numbers: 10 is more than 7. Compared as text,
    // "1.10" would come before "1.7" and give Debian 12. The Status field comes after Version
    // here, so the order of the fields must not matter.
    QTest::newRow("later") << QByteArray("Package: libpam-modules\nVersion: 1.10.1-1\nStatus: install ok installed\n") << true << SessionLimits::Debian13;
    // 1.6.1 still goes by the rules of Debian 12, while 1.7.0 in the rows around it goes by those
    // of Debian 13.
    QTest::newRow("epoch") << QByteArray("Package: libpam-modules\nVersion: 0:1.6.1-1\nStatus: install ok installed\n") << true << SessionLimits::Debian12;
    // The epoch orders a package's versions; the module's is after it.
    QTest::newRow("epoch 1 of 1.5.2") << QByteArray("Package: libpam-modules\nVersion: 1:1.5.2-6+deb12u1\nStatus: install ok installed\n") << true
                                      << SessionLimits::Debian12;
    QTest::newRow("epoch 2 of 1.7.0") << QByteArray("Package: libpam-modules\nVersion: 2:1.7.0-5\nStatus: install ok installed\n") << true
                                      << SessionLimits::Debian13;
    // Field names are matched without regard to case. The line that begins with a blank continues
    // the Description, so its "Version: 1.7.0" is only text; taking it for the field would give
    // Debian 13.
    QTest::newRow("field case and continuation") << QByteArray(
        "package: libpam-modules\nDescription: x\n Version: 1.7.0\nstatus: install ok installed\nversion: 1.5.3-7\n")
                                                 << true << SessionLimits::Debian12;
    // The "\r" must not stay on the package name, the status or the version, or the paragraph
    // would not be recognised.
    QTest::newRow("crlf") << QByteArray("Package: libpam-modules\r\nStatus: install ok installed\r\nVersion: 1.7.0-5\r\n") << true << SessionLimits::Debian13;
    // A removed package keeps its paragraph and its version as long as its configuration files are
    // there, so the Status has to be read as well.
    QTest::newRow("removed") << QByteArray("Package: libpam-modules\nStatus: deinstall ok config-files\nVersion: 1.5.2-6\n\n") << false
                             << SessionLimits::Debian12;
    // Only the neighbour is present. Its 1.7.0-5 must not be used for the module.
    QTest::newRow("absent") << other << false << SessionLimits::Debian12;
}

void SessionLimitsTest::installedPackage()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, known);

    SessionLimits::RuleSet ruleSet = SessionLimits::Debian12;
    // The function returns whether a package was found and writes the rule set to its second
    // argument, so the argument is compared only after true.
    QCOMPARE(PamRuleSet::fromDpkgStatus(status, ruleSet), known);
    if (known) {
        QTEST(ruleSet, "ruleSet");
    }

    // Through the file; where it names no installed package, the release
    // built on decides.
    QTemporaryDir dpkg;
    const QString path = dpkg.filePath(QStringLiteral("status"));
    QVERIFY(writeFile(path, status));
    // ruleSet was checked above against the table, so it can serve as the expectation here. For
    // the unknown rows the result depends on the release built on, which is why the table holds no
    // fixed value for them.
    QCOMPARE(PamRuleSet::installed(path), known ? ruleSet : PamRuleSet::ofBuild());
    // A file that is not there is treated like one that names no installed package: the release
    // built on decides, and no error is raised.
    QCOMPARE(PamRuleSet::installed(dpkg.filePath(QStringLiteral("missing"))), PamRuleSet::ofBuild());
}

// Runs the tests under a QCoreApplication, so no display is needed. The class has Q_OBJECT in a
// source file and not in a header, so the moc file has to be included after it, at the end.
QTEST_GUILESS_MAIN(SessionLimitsTest)

#include "sessionlimitstest.moc"
