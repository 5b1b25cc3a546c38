/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include "limitstesthelpers.h"
#include "systemfixture.h"
#include "warningcapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// These two paths serve only to build the error texts that the tests expect. The files themselves
// are written and changed through SystemFixture and its paths.
const QString mainFile = QStringLiteral("/etc/security/limits.conf");
const QString dropInDirectory = QStringLiteral("/etc/security/limits.d");

QString dropInFixture(const QString &relativePath)
{
    // An empty relative path gives the directory with a trailing slash.
    // unreadableUndecodableName() relies on that to append a name as raw bytes.
    return SystemFixture::path(SystemFixture::LimitsDropIns) + QLatin1Char('/') + relativePath;
}

// Clears every permission bit, so that a later open is refused with "Permission denied". A process
// that overrides permission checks, as root does, would still open the file, and the tests that
// expect a failure would not see one.
bool makeUnreadable(const QString &fixturePath)
{
    return QFile::setPermissions(fixturePath, QFileDevice::Permissions());
}

// A symbolic link inside limits.d, with @p target exactly as given.
bool linkDropIn(const QString &target, const QString &linkName)
{
    // A relative target is stored as it is and resolved from the directory that holds the link, so
    // "store/x.conf" means limits.d/store/x.conf. The target need not exist, which allows dangling
    // links and loops. The call fails if the link's name is already taken.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dropInFixture(linkName)).constData()) == 0;
}

// Reduces records to their first column, in list order and with duplicates kept. Tests that give
// each file a domain of its own can read from the result which files were read, in which order and
// how often.
QStringList domains(const QList<LimitsField> &fields)
{
    QStringList result;
    for (const LimitsField &field : fields) {
        result.append(field.domain);
    }
    return result;
}

// Compared as a whole string, so the wording, the quotes and the full stop are all part of what
// the parser must produce.
QString permissionDenied(const QString &path)
{
    return QStringLiteral("Unable to open file \"%1\": Permission denied.").arg(path);
}

// Far above any real line: what is longer is skipped.
const int maxLineLength = 64 * 1024;

// One line of exactly @p length bytes, its line feed not counted: the
// record "* soft core VALUE", padded with spaces.
QByteArray paddedLine(int length, int value)
{
    // "* soft core 5" takes 13 bytes, so a length of 65536 adds 65523 spaces. Trailing spaces do
    // not change the record; they only move the line's length to either side of the cap. The
    // length must not be less than that of the record itself.
    QByteArray line = "* soft core " + QByteArray::number(value);
    line += QByteArray(length - line.size(), ' ');
    return line + '\n';
}
}

// Tests LimitsParser against real files. A test writes limits.conf and drop-ins through
// SystemFixture, lets a LimitsParser read them, and compares the records, flattened to strings by
// describeFields() or to their domains by domains(), with a list in the expected order. Failure
// tests also compare the exact error text and, where it matters, the records kept from before the
// failure. Tests with a _data() function run once per row, and init() resets the fixture before
// each run, so that no test depends on files left by another.
class LimitsReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyParser();
    void stockFile();
    void handEditedFile();
    void lines_data();
    void lines();
    void anyBytes();
    void longLines_data();
    void longLines();
    void sparseDropIn();
    void readErrorFailsTheRead();
    void dropInOrder();
    void dropInNamesAsBytes_data();
    void dropInNamesAsBytes();
    void unreadableUndecodableName();
    void dropInRemovedWhileReading();
    void dropInLinks();
    void specialFilesPassedOver();
    void failingDropInStopsReading();
    void failingLinkNamesItsTarget();
    void unreadableMainFile();
    void unreadableDropInDirectory();
    void readingTwiceGivesOneCopy();
    void rereadReplacesList();
    void findField_data();
    void findField();
};

// Qt Test calls this once, before the first test. If it fails or skips, none of the test functions
// run, so the check for the fixture stands here and not in each test.
void LimitsReaderTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

// Runs before every test function and before every row of a data-driven one. If the reset fails,
// the test function itself is not entered.
void LimitsReaderTest::init()
{
    QVERIFY(SystemFixture::reset());
}

// Before any read the list is empty, and a lookup gives a null QVariant rather than a zero, which
// would be a real limit.
void LimitsReaderTest::emptyParser()
{
    const LimitsParser parser;
    QVERIFY(parser.fields().isEmpty());
    QVERIFY(parser.findField(QStringLiteral("*"), QStringLiteral("core")).isNull());
}

void LimitsReaderTest::stockFile()
{
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf"))));
    LimitsParser parser;
    // The marker text shows that a successful read leaves the caller's string alone: an emptied
    // string would fail the comparison just as a message would.
    QString error = QStringLiteral("untouched");
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(error, QStringLiteral("untouched"));

    // Each string is domain|type|item|value|value type. "int" or "text" tells what the QVariant
    // holds, and the last number depends on the item, with -1 for an item that has no known type,
    // such as rss. The records keep the order of the file, and a type of "-" stays as written.
    const QStringList expected{
        QStringLiteral("*|soft|core|int 0|1"),
        QStringLiteral("root|hard|core|int 100000|1"),
        QStringLiteral("*|hard|rss|int 10000|-1"),
        QStringLiteral("@student|hard|nproc|int 20|3"),
        QStringLiteral("@faculty|soft|nproc|int 20|3"),
        QStringLiteral("@faculty|hard|nproc|int 50|3"),
        QStringLiteral("ftp|hard|nproc|int 0|3"),
        QStringLiteral("ftp|-|chroot|text /ftp|6"),
        QStringLiteral("@student|-|maxlogins|int 4|3"),
    };
    QCOMPARE(describeFields(parser.fields()), expected);
}

void LimitsReaderTest::handEditedFile()
{
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/messy.conf"))));
    LimitsParser parser;
    QString error;
    QVERIFY(parser.readLimitsConf(error));

    // Odd lines give odd records rather than errors. In bob's line a tab joins "soft" and "nofile"
    // into one column, as only spaces separate, so 512 slides into the item's place. In sybil's
    // line neither the type "maybe" nor the item "Core" is rejected; the item just gets value type
    // -1.
    const QStringList expected{
        QStringLiteral("alice|soft|nofile|int 4096|3"),
        QStringLiteral("bob|soft\tnofile|512|int 0|-1"),
        QStringLiteral("erin|hard|nproc|int -1|3"),
        QStringLiteral("frank|hard|nproc|int -1|3"),
        QStringLiteral("grace|hard|nproc|int 0|3"),
        QStringLiteral("heidi|hard|nproc|int 0|3"),
        QStringLiteral("ivan|hard|nproc|int 0|3"),
        QStringLiteral("judy|hard|nproc|int 0|3"),
        QStringLiteral("mallory|hard|nproc|int -5|3"),
        QStringLiteral("olivia|soft|rss|int 2048|-1"),
        QStringLiteral("peggy|-|chroot|text /srv/jail|6"),
        QStringLiteral("rupert|-|chroot|int 0|6"),
        QStringLiteral("sybil|maybe|Core|int 1|-1"),
        QStringLiteral("trent|soft|cpu|int 30|2"),
        QStringLiteral("walter|soft|nice|int -10|3"),
    };
    QCOMPARE(describeFields(parser.fields()), expected);
}

void LimitsReaderTest::lines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records");

    // Shortens a row to its name, the bytes of the file and the records expected from it. An empty
    // list means that the file is read without error but yields nothing.
    const auto row = [](const char *name, const QByteArray &content, const QStringList &records) {
        QTest::newRow(name) << content << records;
    };
    row("empty file", QByteArray(), {});
    row("blank lines", QByteArray("\n\n   \n\t\n\r\n"), {});
    row("comment after spaces", QByteArray("   # * soft core 0\n"), {});
    // Any white space may come before the hash sign, although only the space separates columns.
    row("comment after white space of every kind", QByteArray("\t\v\f\r # * soft core 0\n"), {});
    // A hash sign starts a comment only as the first character after leading white space. Inside a
    // column it is ordinary text.
    row("hash inside the first column", QByteArray("a#b soft core 1\n"), {QStringLiteral("a#b|soft|core|int 1|1")});
    row("runs of spaces", QByteArray("  *     soft      core    5  \n"), {QStringLiteral("*|soft|core|int 5|1")});
    row("carriage return",
        QByteArray("ftp hard nproc 5\r\nftp - chroot /srv/ftp\r\n"),
        {QStringLiteral("ftp|hard|nproc|int 5|3"), QStringLiteral("ftp|-|chroot|text /srv/ftp|6")});
    row("no line feed at the end", QByteArray("* soft core 5"), {QStringLiteral("*|soft|core|int 5|1")});
    // Without a space the whole line is a single column. Fewer than four columns make no record,
    // and the line is dropped without an error.
    row("tabs only", QByteArray("*\tsoft\tcore\t5\n"), {});
    // Splits into "*", "soft", "core\t5" and "x". The item is therefore unknown, which gives -1,
    // and "x" is no number, which gives 0.
    row("tab before the value", QByteArray("* soft core\t5 x\n"), {QStringLiteral("*|soft|core\t5|int 0|-1")});
    row("three columns", QByteArray("* soft core\n"), {});
    row("one column", QByteArray("unlimited\n"), {});
    // The fourth column is the value; whatever follows it is ignored.
    row("extra columns", QByteArray("* soft core 5 6 7\n"), {QStringLiteral("*|soft|core|int 5|1")});
    row("unlimited", QByteArray("* soft core unlimited\n"), {QStringLiteral("*|soft|core|int -1|1")});
    row("infinity", QByteArray("* soft core infinity\n"), {QStringLiteral("*|soft|core|int -1|1")});
    // The two words for no limit are matched by exact case. Any other spelling is treated like any
    // text that is not a number and becomes 0, not -1.
    row("Unlimited", QByteArray("* soft core Unlimited\n"), {QStringLiteral("*|soft|core|int 0|1")});
    row("INFINITY", QByteArray("* soft core INFINITY\n"), {QStringLiteral("*|soft|core|int 0|1")});
    row("minus one", QByteArray("* soft core -1\n"), {QStringLiteral("*|soft|core|int -1|1")});
    row("largest int", QByteArray("* soft core 2147483647\n"), {QStringLiteral("*|soft|core|int 2147483647|1")});
    row("smallest int", QByteArray("* soft nice -2147483648\n"), {QStringLiteral("*|soft|nice|int -2147483648|3")});
    // One past the range of int is not clamped to 2147483647: the conversion fails and the value
    // is 0.
    row("past the largest int", QByteArray("* soft core 2147483648\n"), {QStringLiteral("*|soft|core|int 0|1")});
    // Numbers are read in base ten only, so the prefix makes the conversion fail instead of giving
    // 16.
    row("hexadecimal", QByteArray("* soft core 0x10\n"), {QStringLiteral("*|soft|core|int 0|1")});
    row("fraction", QByteArray("* soft core 1.5\n"), {QStringLiteral("*|soft|core|int 0|1")});
    // A leading slash alone makes a value text, whatever the item. The reverse holds in the
    // "relative path" row: "./ftp" has no leading slash, so even chroot gets the number 0.
    row("path for a number item", QByteArray("* soft core /dev/null\n"), {QStringLiteral("*|soft|core|text /dev/null|1")});
    row("lone slash", QByteArray("ftp - chroot /\n"), {QStringLiteral("ftp|-|chroot|text /|6")});
    row("relative path", QByteArray("ftp - chroot ./ftp\n"), {QStringLiteral("ftp|-|chroot|int 0|6")});
    row("unknown item", QByteArray("* soft rss 10000\n"), {QStringLiteral("*|soft|rss|int 10000|-1")});
    row("item in upper case", QByteArray("* soft CORE 1\n"), {QStringLiteral("*|soft|CORE|int 1|-1")});
    // The item alone decides the last number: the type column and the value 1 are the same in all
    // these lines but the chroot one.
    row("every kind of value type",
        QByteArray("* - msgqueue 1\n* - as 1\n* - cpu 1\n* - nproc 1\n* - nonewprivs 1\n* - chroot /x\n"),
        {QStringLiteral("*|-|msgqueue|int 1|0"),
         QStringLiteral("*|-|as|int 1|1"),
         QStringLiteral("*|-|cpu|int 1|2"),
         QStringLiteral("*|-|nproc|int 1|3"),
         QStringLiteral("*|-|nonewprivs|int 1|4"),
         QStringLiteral("*|-|chroot|text /x|6")});
    // Each byte becomes the character with the same code, so \xe9 is U+00E9. In the next row the
    // two bytes of a UTF-8 "é" therefore come out as two characters.
    row("Latin-1 bytes", QByteArray("\xe9t\xe9 soft core 1\n"), {QStringLiteral("été|soft|core|int 1|1")});
    row("UTF-8 bytes read as Latin-1", QByteArray("\xc3\xa9 soft core 1\n"), {QString::fromLatin1("\xc3\xa9") + QStringLiteral("|soft|core|int 1|1")});
    // The text of a line ends at a NUL byte.
    row("NUL byte in the first column", QByteArray("a\0b soft core 1\n", 16), {});
    // The length is passed because the constructor would otherwise stop at the NUL byte: 13 bytes
    // of record, the NUL, " 2" and the line feed make 17. The text ends right after the value, so
    // the record is still complete.
    row("NUL byte after the value", QByteArray("* soft core 1\0 2\n", 17), {QStringLiteral("*|soft|core|int 1|1")});
    row("no-break space is no separator", QByteArray("*\xa0soft core 1 2\n"), {QStringLiteral("*\u00a0soft|core|1|int 2|-1")});
    // Records are not merged or replaced by later ones; both lines stay, in file order.
    row("same domain and item twice",
        QByteArray("* soft core 0\n* hard core 100\n"),
        {QStringLiteral("*|soft|core|int 0|1"), QStringLiteral("*|hard|core|int 100|1")});
}

void LimitsReaderTest::lines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    QVERIFY(SystemFixture::writeLimitsConf(content));
    LimitsParser parser;
    QString error;
    // Success is required for every row: a malformed line is dropped or read as far as it goes,
    // but does not make the read fail.
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(describeFields(parser.fields()), records);
}

void LimitsReaderTest::anyBytes()
{
    // Whatever the bytes, the read succeeds and every record has four
    // columns without spaces.
    QRandomGenerator generator(20261218);
    // The generator has a fixed seed, so each run sees the same 20 files and a failure can be
    // repeated.
    for (int round = 0; round < 20; ++round) {
        QByteArray content(4096, Qt::Uninitialized);
        for (char &byte : content) {
            // Plenty of spaces and line feeds, so that some lines have columns.
            const quint32 pick = generator.bounded(16);
            // Of the 16 picks one gives a line feed, four give a space and eleven give a byte of
            // any value. A line is thus about 16 bytes long with some four spaces in it, enough
            // for many lines to reach four columns.
            byte = pick == 0 ? '\n' : pick < 5 ? ' ' : char(generator.bounded(256));
        }
        QVERIFY(SystemFixture::writeLimitsConf(content));
        // The same bytes go into a drop-in, so that both ways into the parser meet them.
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("random"), content));
        LimitsParser parser;
        QString error;
        QVERIFY(parser.readLimitsConf(error));
        for (const LimitsField &field : parser.fields()) {
            for (const QString &column : {field.domain, field.type, field.item}) {
                QVERIFY(!column.isEmpty());
                // Only the space is ruled out. Other white space, such as a tab, may well stand
                // inside a column.
                QVERIFY(!column.contains(QLatin1Char(' ')));
            }
            // A record always carries a value, if only the number 0. Null is kept for a lookup
            // that finds nothing.
            QVERIFY(!field.value.isNull());
            QCOMPARE(field.valueType, LimitsParser::valueType(field.item));
        }
    }
}

void LimitsReaderTest::longLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("records");

    const QString five = QStringLiteral("*|soft|core|int 5|1");
    const QString six = QStringLiteral("*|soft|core|int 6|1");
    // A good line next to the long one shows that reading picks up again at the right place once a
    // line has been skipped.
    const QByteArray after = "* soft core 6\n";
    QTest::newRow("line at the cap") << paddedLine(maxLineLength, 5) + after << QStringList({five, six});
    QTest::newRow("line one byte over the cap") << paddedLine(maxLineLength + 1, 5) + after << QStringList({six});
    // chopped(1) takes off the line feed that paddedLine() adds, so the end of the file has to end
    // the line. The cap applies to such a line as well.
    QTest::newRow("over the cap at the end, no line feed") << after + paddedLine(maxLineLength + 1, 5).chopped(1) << QStringList({six});
    QTest::newRow("at the cap at the end, no line feed") << after + paddedLine(maxLineLength, 5).chopped(1) << QStringList({six, five});
    // The file is read in pieces of 64 KiB: lines that cross from one to the
    // next, a line at the cap that does, and one over it that starts inside
    // a piece and ends in the next but one.
    QTest::newRow("lines across pieces") << QByteArray(maxLineLength - 3, '#') + "\n* soft core 5\n" + QByteArray(maxLineLength - 4, '#') + '\n' + after
                                         << QStringList({five, six});
    // The first record takes 14 bytes, so the line of 65536 bytes starts at offset 14 and its last
    // 14 bytes lie in the second piece. It must be put together again and still count as being
    // within the cap.
    QTest::newRow("line at the cap across pieces") << after + paddedLine(maxLineLength, 5) << QStringList({six, five});
    // The text "* soft core 5" lies whole in a later piece, but it belongs to the overlong line
    // before it. If the rest of a skipped line were taken for a new line, a record with the value
    // 5 would appear between the two sixes.
    QTest::newRow("line over the cap across pieces")
        << after + QByteArray(3 * maxLineLength, ' ') + "* soft core 5\n" + after << QStringList({six, six});
    // The line is skipped as a whole. Were it cut at the cap or its value merely found too large,
    // there would be a record with the value 0.
    QTest::newRow("megabyte value") << "* soft core " + QByteArray(1 << 20, '7') + '\n' + after << QStringList({six});
    QTest::newRow("megabyte of spaces before a record") << QByteArray(1 << 20, ' ') + "* soft core 5\n" + after << QStringList({six});
    // " soft core 5" takes 12 bytes, so with 65524 letters before it the line is exactly at the
    // cap.
    QTest::newRow("long domain within the cap") << QByteArray(maxLineLength - 12, 'n') + " soft core 5\n"
                                                << QStringList({QString(maxLineLength - 12, QLatin1Char('n')) + QStringLiteral("|soft|core|int 5|1")});
    // Only four columns are built, however many there are.
    QByteArray columns = "* soft core 5";
    // Grows from 13 bytes in steps of two and stops at 65535, one below the cap, so that the line
    // is read and not skipped.
    while (columns.size() < maxLineLength - 2) {
        columns += " x";
    }
    QTest::newRow("thousands of columns") << columns + '\n' << QStringList({five});
}

void LimitsReaderTest::longLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, records);
    // Each content is read once as the main file and once as a drop-in, with the other file empty,
    // and must give the same records both times.
    for (const bool dropIn : {false, true}) {
        QVERIFY(SystemFixture::writeLimitsConf(dropIn ? QByteArray() : content));
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), dropIn ? content : QByteArray()));
        LimitsParser parser;
        QString error;
        QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
        QCOMPARE(describeFields(parser.fields()), records);
    }
}

void LimitsReaderTest::sparseDropIn()
{
    // A file of 2.5 GiB that is one hole, but for a line at its start and
    // two at its end: the hole's zeros make one overlong line, which is
    // skipped without reading it whole.
    const qint64 size = qint64(5) << 29;
    const QByteArray head = "head soft core 1\n";
    // The leading line feed ends the overlong line of zeros, so that the record after it starts on
    // a line of its own.
    const QByteArray tail = "\ntail soft core 2\n";
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), head));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b.conf"), "b soft core 1\n"));
    const QByteArray path = QFile::encodeName(dropInFixture(QStringLiteral("a.conf")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // Growing the file leaves a hole after the head, and the tail is then written at offset 2.5
    // GiB, behind the hole. The offset does not fit in 32 signed bits, so a reader that counted in
    // int would go wrong here.
    const bool written = ::ftruncate(fd, size) == 0 && ::pwrite(fd, tail.constData(), tail.size(), size) == tail.size();
    struct stat status;
    QVERIFY(::fstat(fd, &status) == 0);
    ::close(fd);
    // Checked only after the descriptor is closed, since a failing QVERIFY returns from the
    // function at once.
    QVERIFY(written);
    // st_blocks counts units of 512 bytes. Less than 1 MiB in use shows that the hole takes up no
    // room on the disk; otherwise the test stops before reading the file.
    QVERIFY2(status.st_blocks * 512 < (1 << 20), "the fixture's file system keeps no sparse files");

    WarningCapture warnings;
    LimitsParser parser;
    QString error;
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    // "tail" shows that reading goes on behind the skipped line, and "b" that it goes on to the
    // next file. Skipping is silent, hence the empty list of warnings.
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("main"), QStringLiteral("head"), QStringLiteral("tail"), QStringLiteral("b")}));
    QCOMPARE(warnings.warnings(), QStringList());
}

void LimitsReaderTest::readErrorFailsTheRead()
{
    // Reading /proc/self/mem at its start fails with EIO.
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a soft core 1\n"));
    // The name sorts between a.conf and z.conf, so that there is one file before the failure and
    // one after it. The link leads to a regular file that can be opened; only reading it fails.
    QVERIFY(linkDropIn(QStringLiteral("/proc/self/mem"), QStringLiteral("m.conf")));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("z.conf"), "z soft core 1\n"));

    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    // The message names the file behind the link. /proc/self is itself a link to the directory of
    // the running process, so the resolved path holds the process ID.
    QCOMPARE(error, QStringLiteral("Unable to read file \"/proc/%1/mem\": Input/output error.").arg(QCoreApplication::applicationPid()));
    // What was read before the failure stays in the list, and z.conf is not read any more.
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("main"), QStringLiteral("a")}));
}

void LimitsReaderTest::dropInOrder()
{
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    // The files are written out of order, so that the expected order can only come from sorting.
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b.conf"), "b soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a1 soft core 1\na2 soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("Z.conf"), "Z soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("10-numbered"), "10 soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("9-numbered"), "9 soft core 1\n"));
    // No suffix is required: this file is read, as are the two numbered ones without ".conf".
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("c.conf.bak"), "bak soft core 1\n"));
    // A name that starts with a dot is left out, and the directory sub.conf on the next line is
    // neither read nor entered, despite its name.
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral(".hidden.conf"), "hidden soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("sub.conf/inner.conf"), "inner soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("empty.conf"), QByteArray()));

    LimitsParser parser;
    QString error;
    QVERIFY(parser.readLimitsConf(error));
    // Plain character order: digits, then upper case, then lower case; "10"
    // before "9".
    const QStringList expected{
        QStringLiteral("main"),
        QStringLiteral("10"),
        QStringLiteral("9"),
        QStringLiteral("Z"),
        QStringLiteral("a1"),
        QStringLiteral("a2"),
        QStringLiteral("b"),
        QStringLiteral("bak"),
    };
    QCOMPARE(domains(parser.fields()), expected);

    // The main file comes first, and the first line wins.
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "* soft core 2\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b.conf"), "* soft core 3\n* soft nofile 3\n"));
    QVERIFY(SystemFixture::writeLimitsConf("* soft core 1\n"));
    QVERIFY(parser.readLimitsConf(error));
    // Three lines now set core for "*": 1 in the main file, 2 in a.conf and 3 in b.conf. The first
    // in reading order gives the answer, while nofile, which stands only in b.conf, is still found
    // there.
    QCOMPARE(parser.findField(QStringLiteral("*"), QStringLiteral("core")), QVariant(1));
    QCOMPARE(parser.findField(QStringLiteral("*"), QStringLiteral("nofile")), QVariant(3));
}

void LimitsReaderTest::dropInNamesAsBytes_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QStringList>("order");

    // A name need not be valid UTF-8: the PAM module reads such a file too.
    QTest::newRow("Latin-1 name") << QByteArrayList({"a.conf", "m\xfcller.conf", "mz.conf"})
                                  << QStringList({QStringLiteral("a.conf"), QStringLiteral("mz.conf"), QStringLiteral("m\\xfcller.conf")});
    // The files sort by unsigned byte value: 7a, c3 2e, c3 a9, ed, ff. "\xc3.conf" comes before
    // "\xc3\xa9.conf" because the dot, 2e, is less than a9.
    QTest::newRow("broken sequences")
        << QByteArrayList({"\xff.conf", "\xc3.conf", "\xed\xa0\x80.conf", "\xc3\xa9.conf", "z\x80"})
        << QStringList({QStringLiteral("z\\x80"), QStringLiteral("\\xc3.conf"), QStringLiteral("\\xc3\\xa9.conf"), QStringLiteral("\\xed\\xa0\\x80.conf"), QStringLiteral("\\xff.conf")});
    // The leading dot hides the file even though the rest of the name cannot be decoded.
    QTest::newRow("hidden broken name") << QByteArrayList({".\xfc.conf", "a.conf"}) << QStringList({QStringLiteral("a.conf")});
    // Plain byte order, which is that of the characters' code points, as
    // the PAM module reads them: a character beyond U+FFFF comes after
    // U+FF21, not before it as in UTF-16.
    QTest::newRow("UTF-8 names") << QByteArrayList({"\xf0\x9f\x98\x80.conf", "\xef\xbc\xa1.conf", "\xc3\xa9.conf", "z.conf", "Z.conf"})
                                 << QStringList({QStringLiteral("Z.conf"),
                                                 QStringLiteral("z.conf"),
                                                 QStringLiteral("\\xc3\\xa9.conf"),
                                                 QStringLiteral("\\xef\\xbc\\xa1.conf"),
                                                 QStringLiteral("\\xf0\\x9f\\x98\\x80.conf")});
}

void LimitsReaderTest::dropInNamesAsBytes()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QStringList, order);
    // Each file's domain is its name, escaped.
    for (const QByteArray &name : std::as_const(names)) {
        QString escaped;
        for (const char c : name) {
            // Bytes from 0x80 up become text such as \xfc, so that the domain is plain ASCII and
            // comes back unchanged when the file is read as Latin-1. The cast to uchar matters
            // because char may be signed, and such a byte would then be negative and pass the test
            // for ASCII.
            escaped += uchar(c) < 0x80 ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        }
        QVERIFY(SystemFixture::writeLimitsDropIn(name, escaped.toLatin1() + " soft core 1\n"));
    }
    LimitsParser parser;
    QString error = QStringLiteral("untouched");
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(domains(parser.fields()), order);
}

void LimitsReaderTest::unreadableUndecodableName()
{
    // The message shows what the name decodes to.
    QVERIFY(SystemFixture::writeLimitsDropIn(QByteArray("m\xfcller.conf"), "m soft core 1\n"));
    // Uses chmod() on the raw bytes, as makeUnreadable() takes a QString, which cannot carry the
    // lone byte 0xfc through to the file system.
    QCOMPARE(::chmod(QByteArray(QFile::encodeName(dropInFixture(QString())) + "m\xfcller.conf").constData(), 0), 0);
    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    // The byte that is not valid UTF-8 shows as U+FFFD in the message.
    QCOMPARE(error, permissionDenied(dropInDirectory + QStringLiteral("/m\ufffdller.conf")));
}

void LimitsReaderTest::dropInRemovedWhileReading()
{
    // b.conf is listed, then removed while a.conf, which takes a while to
    // read, is being read: it is left out as if it had never been there.
    // If the removal comes too late, b.conf was read and we try again.
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    QByteArray slow;
    // "a b c" has three columns, so these 200000 lines, about 1.2 MB, take time to read but add no
    // records.
    for (int i = 0; i < 200000; ++i) {
        slow += "a b c\n";
    }
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), slow + "a soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("c.conf"), "c soft core 1\n"));
    const QByteArray watched = QFile::encodeName(dropInFixture(QStringLiteral("a.conf")));
    const QByteArray removed = QFile::encodeName(dropInFixture(QStringLiteral("b.conf")));

    for (int attempt = 0; attempt < 10; ++attempt) {
        QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b.conf"), "b soft core 1\n"));
        const int events = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(events >= 0);
        // The watch has to be in place before the read starts, or the opening of a.conf could be
        // missed and the thread would wait on. That opening is the sign that the reader has
        // reached a.conf.
        QVERIFY(::inotify_add_watch(events, watched.constData(), IN_OPEN) >= 0);
        std::atomic<bool> unlinked{false};
        std::thread remover([&] {
            // read() on an inotify descriptor fails if the buffer cannot hold the next event, so
            // there is room for an event and a name.
            char buffer[sizeof(inotify_event) + 256];
            if (::read(events, buffer, sizeof(buffer)) > 0) {
                unlinked = ::unlink(removed.constData()) == 0;
            }
        });

        WarningCapture warnings;
        LimitsParser parser;
        QString error = QStringLiteral("untouched");
        const bool read = parser.readLimitsConf(error);
        // The thread is joined before any check that can return: destroying a std::thread that has
        // not been joined ends the program. After the join, the flag also has its final value.
        remover.join();
        ::close(events);
        QVERIFY(unlinked);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(warnings.warnings(), QStringList());
        const QStringList found = domains(parser.fields());
        // Without "b" the removal came in time, and the other files must be there in full. With
        // "b" the file was read before it was removed, so the next round writes it anew, for up to
        // ten rounds.
        if (!found.contains(QStringLiteral("b"))) {
            QCOMPARE(found, QStringList({QStringLiteral("main"), QStringLiteral("a"), QStringLiteral("c")}));
            return;
        }
    }
    QFAIL("b.conf was never removed before its turn came");
}

void LimitsReaderTest::dropInLinks()
{
    // Directories inside limits.d are not read themselves, so files below store can only turn up
    // through a link.
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("store/target.conf"), "target soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("store/dir/x.conf"), "x soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("m.conf"), "m soft core 1\n"));
    QVERIFY(linkDropIn(QStringLiteral("store/target.conf"), QStringLiteral("link.conf")));
    // m.conf is read at its own turn and again through n.conf, so "m" is expected twice.
    QVERIFY(linkDropIn(QStringLiteral("m.conf"), QStringLiteral("n.conf")));
    QVERIFY(linkDropIn(QStringLiteral("store/dir"), QStringLiteral("dirlink.conf")));
    QVERIFY(linkDropIn(QStringLiteral("store/missing.conf"), QStringLiteral("dangling.conf")));
    // A link to itself can never be resolved. Like the dangling link and the link to a directory,
    // it is left out without failing the read.
    QVERIFY(linkDropIn(QStringLiteral("loop.conf"), QStringLiteral("loop.conf")));

    LimitsParser parser;
    QString error;
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    // A link to a file is read under its own name's turn, links to anything
    // else are passed over, and nothing is merged.
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("target"), QStringLiteral("m"), QStringLiteral("m")}));
}

void LimitsReaderTest::specialFilesPassedOver()
{
    // Opening a pipe would block, and a device may never end.
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a soft core 1\n"));
    // Opening a pipe for reading waits for a writer, and there is none here, so a parser that
    // opened it would hang rather than fail the test. The links after it show that the kind of
    // file is judged by what a link leads to.
    QCOMPARE(::mkfifo(QFile::encodeName(dropInFixture(QStringLiteral("b-pipe"))).constData(), 0644), 0);
    QVERIFY(linkDropIn(QStringLiteral("b-pipe"), QStringLiteral("c-pipe-link")));
    QVERIFY(linkDropIn(QStringLiteral("/dev/zero"), QStringLiteral("d-zero-link")));
    QVERIFY(linkDropIn(QStringLiteral("/dev/null"), QStringLiteral("e-null-link")));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("f.conf"), "f soft core 1\n"));

    LimitsParser parser;
    QString error;
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("a"), QStringLiteral("f")}));
}

void LimitsReaderTest::failingDropInStopsReading()
{
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a"), "a soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("b"), "b soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("c"), "c soft core 1\n"));
    QVERIFY(makeUnreadable(dropInFixture(QStringLiteral("b"))));

    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    QCOMPARE(error, permissionDenied(dropInDirectory + QStringLiteral("/b")));
    // Records from before the failing file are kept and c is not read. An error thus leaves a
    // partial list, so callers have to look at the return value.
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("main"), QStringLiteral("a")}));
}

void LimitsReaderTest::failingLinkNamesItsTarget()
{
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("store/locked.conf"), "locked soft core 1\n"));
    QVERIFY(makeUnreadable(dropInFixture(QStringLiteral("store/locked.conf"))));
    QVERIFY(linkDropIn(QStringLiteral("store/locked.conf"), QStringLiteral("50-link.conf")));

    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    // The message gives the path of the file that could not be opened, with the link resolved, and
    // not the name 50-link.conf.
    QCOMPARE(error, permissionDenied(dropInDirectory + QStringLiteral("/store/locked.conf")));
}

void LimitsReaderTest::unreadableMainFile()
{
    QVERIFY(SystemFixture::writeLimitsConf("* soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a soft core 1\n"));
    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));

    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    QCOMPARE(error, permissionDenied(mainFile));
    // The main file is read first, and its failure ends the read, so not even the readable a.conf
    // adds a record.
    QVERIFY(parser.fields().isEmpty());
    QVERIFY(parser.findField(QStringLiteral("a"), QStringLiteral("core")).isNull());
}

// Unlike an unreadable file inside it, a drop-in directory that cannot be read is no error: the
// read succeeds with the main file alone, and the error string stays as it was.
void LimitsReaderTest::unreadableDropInDirectory()
{
    QVERIFY(SystemFixture::writeLimitsConf("main soft core 1\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a soft core 1\n"));
    QVERIFY(QFile::setPermissions(SystemFixture::path(SystemFixture::LimitsDropIns), QFileDevice::Permissions()));

    LimitsParser parser;
    QString error = QStringLiteral("untouched");
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("main")}));
}

void LimitsReaderTest::readingTwiceGivesOneCopy()
{
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf"))));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a.conf"), "a soft core 1\n"));
    LimitsParser parser;
    QString error;
    QVERIFY(parser.readLimitsConf(error));
    const QStringList first = describeFields(parser.fields());
    // Nine records from the stock file and one from the drop-in. The second read must replace
    // them, not append to them, which would give 20.
    QCOMPARE(first.size(), 10);
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(describeFields(parser.fields()), first);
}

void LimitsReaderTest::rereadReplacesList()
{
    QVERIFY(SystemFixture::writeLimitsConf("old soft core 1\n"));
    LimitsParser parser;
    QString error;
    QVERIFY(parser.readLimitsConf(error));

    // A copy keeps what it had.
    const LimitsParser copy = parser;
    QVERIFY(SystemFixture::writeLimitsConf("new soft core 2\n"));
    QVERIFY(parser.readLimitsConf(error));
    QCOMPARE(domains(parser.fields()), QStringList({QStringLiteral("new")}));
    // The copy was taken before the second read and must not share later changes with the parser
    // it came from.
    QCOMPARE(domains(copy.fields()), QStringList({QStringLiteral("old")}));

    // A failed read does not leave the old lines behind.
    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    QVERIFY(!parser.readLimitsConf(error));
    // The list is emptied even though the main file could not be opened, so old limits cannot be
    // mistaken for current ones.
    QVERIFY(parser.fields().isEmpty());
}

void LimitsReaderTest::findField_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");

    // The type plays no part in the lookup: the first line with the domain and item wins. For core
    // that is the soft line, and in the next row it is the hard line, since 2048 is written before
    // 1024.
    QTest::newRow("soft before hard") << QStringLiteral("*") << QStringLiteral("core") << QStringLiteral("int 0");
    QTest::newRow("hard before soft") << QStringLiteral("*") << QStringLiteral("nofile") << QStringLiteral("int 2048");
    QTest::newRow("path") << QStringLiteral("ftp") << QStringLiteral("chroot") << QStringLiteral("text /ftp");
    QTest::newRow("unknown item") << QStringLiteral("*") << QStringLiteral("rss") << QStringLiteral("int 10000");
    QTest::newRow("group domain as written") << QStringLiteral("@student") << QStringLiteral("nproc") << QStringLiteral("int 20");
    // Domains and items are compared as whole strings, by case and with the at sign. Nothing is
    // looked up as a group, and a domain that is not named does not fall back to "*".
    QTest::newRow("group without its at sign") << QStringLiteral("student") << QStringLiteral("nproc") << QStringLiteral("null");
    QTest::newRow("domain in other case") << QStringLiteral("FTP") << QStringLiteral("chroot") << QStringLiteral("null");
    QTest::newRow("item in other case") << QStringLiteral("*") << QStringLiteral("Core") << QStringLiteral("null");
    QTest::newRow("domain not named") << QStringLiteral("nobody") << QStringLiteral("core") << QStringLiteral("null");
    QTest::newRow("item not named") << QStringLiteral("*") << QStringLiteral("stack") << QStringLiteral("null");
    QTest::newRow("from a drop-in") << QStringLiteral("@staff") << QStringLiteral("nproc") << QStringLiteral("int 50");
    // The main file has 0 and the drop-in has 99; the main file is read first, so 0 wins.
    QTest::newRow("main file before drop-in") << QStringLiteral("ftp") << QStringLiteral("nproc") << QStringLiteral("int 0");
    QTest::newRow("a value of zero is a hit") << QStringLiteral("zero") << QStringLiteral("core") << QStringLiteral("int 0");
}

void LimitsReaderTest::findField()
{
    QFETCH(QString, domain);
    QFETCH(QString, item);
    QFETCH(QString, value);

    // The extra lines are added to the stock file, which must end with a line feed, or the first
    // of them would run into its last line.
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf"))
                                           + "*    hard  nofile  2048\n*    soft  nofile  1024\n"
                                             "zero soft  core    0\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("90-staff.conf"), "@staff hard nproc 50\nftp hard nproc 99\n"));
    LimitsParser parser;
    QString error;
    QVERIFY(parser.readLimitsConf(error));
    // describeValue() gives "null" for a miss and "int 0" for a limit of zero, so the two cannot
    // be confused.
    QCOMPARE(describeValue(parser.findField(domain, item)), value);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(LimitsReaderTest)

#include "limitsreadertest.moc"
