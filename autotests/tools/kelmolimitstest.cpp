/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The command kelmo-limits as an administrator or a script runs it: its
// JSON, its table, its help and its failures, over the fixture's files.

#include "limitsjsonreport.h"

#include "systemfixture.h"
#include "testdata.h"

#include <KelmoUsersQt/sessionlimits.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString limitsConf = QStringLiteral("/etc/security/limits.conf");

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// An account of no fixture file, for runs that must not be root's.
const QString unprivilegedId = QStringLiteral("65534");

QStringList asUnprivileged(const QStringList &command)
{
    return QStringList{QStringLiteral("--reuid=") + unprivilegedId,
                       QStringLiteral("--regid=") + unprivilegedId,
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("--")}
    + command;
}

// Whether this namespace lets a child take another UID: not where nsrun
// made a user namespace that maps root only.
bool canRunUnprivileged()
{
    QProcess process;
    process.start(QStringLiteral("setpriv"), asUnprivileged({QStringLiteral("true")}));
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool inTrees(const QString &path)
{
    for (const QString &tree : {QStringLiteral(KELMO_BUILD_DIR), QStringLiteral(KELMO_SOURCE_DIR)}) {
        if (path == tree || path.startsWith(tree + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

const QFileDevice::Permissions readableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
const QFileDevice::Permissions searchableByAll = readableByAll | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The modes are set, not left to the umask: every UID must get in.
bool makeSearchableDirectory(const QString &path)
{
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, searchableByAll)) {
        qWarning("cannot create %s", qPrintable(path));
        return false;
    }
    return true;
}

// A file, or a directory with all it holds, copied so that every UID can
// read it, whatever the modes of the original and the umask.
bool copyReadable(const QString &source, const QString &target)
{
    const QFileInfo info(source);
    if (!info.isDir()) {
        if (!QFile::copy(source, target) || !QFile::setPermissions(target, info.isExecutable() ? searchableByAll : readableByAll)) {
            qWarning("cannot copy %s to %s", qPrintable(source), qPrintable(target));
            return false;
        }
        return true;
    }
    if (!makeSearchableDirectory(target)) {
        return false;
    }
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!copyReadable(entry.filePath(), target + QLatin1Char('/') + entry.fileName())) {
            return false;
        }
    }
    return true;
}

// The shared libraries, soname to path, that the loader finds for the
// program that the command ends in (which may begin with setpriv), as ldd
// lists them.
QMap<QString, QString> loadedLibraries(QStringList command, const QProcessEnvironment &environment, const QString &workingDirectory)
{
    // Set by env, next to the program: the loader would trace setpriv
    // instead.
    const QString program = command.takeLast();
    command << QStringLiteral("env") << QStringLiteral("LD_TRACE_LOADED_OBJECTS=1") << program;
    QProcess trace;
    trace.setProcessEnvironment(environment);
    trace.setWorkingDirectory(workingDirectory);
    trace.start(command.takeFirst(), command);
    QMap<QString, QString> libraries;
    if (!trace.waitForFinished() || trace.exitStatus() != QProcess::NormalExit || trace.exitCode() != 0) {
        qWarning("the loader did not list what %s loads: %s", qPrintable(program), trace.readAllStandardError().constData());
        return libraries;
    }
    static const QRegularExpression line(QStringLiteral("^\\s+(\\S+) => (/.*) \\(0x[0-9a-f]+\\)$"), QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator matches = line.globalMatch(QFile::decodeName(trace.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        libraries.insert(match.captured(1), match.captured(2));
    }
    return libraries;
}

// kelmo-limits as a caller who is not root starts it: a copy of the
// command and of all it reads of the build and source trees, since those
// may lie where no other UID can go (a checkout in /root, or in a home
// directory of mode 700).
class UnprivilegedCopy
{
public:
    bool create();

    QString directory() const
    {
        return m_directory.path();
    }
    QString program() const
    {
        return m_directory.filePath(QStringLiteral("kelmo-limits"));
    }
    QString procFixture() const
    {
        return m_directory.filePath(QStringLiteral("proc"));
    }
    // The arguments with the copies in place of the originals.
    QStringList arguments(QStringList arguments) const
    {
        std::replace(arguments.begin(), arguments.end(), QStringLiteral(KELMO_PROC_FIXTURE), procFixture());
        return arguments;
    }
    QProcessEnvironment environment() const
    {
        return m_environment;
    }

private:
    bool copyPathList(const QString &variable, const QString &subdirectory = QString());

    QTemporaryDir m_directory;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

bool UnprivilegedCopy::create()
{
    if (!m_directory.isValid() || !QFile::setPermissions(m_directory.path(), searchableByAll)) {
        qWarning("cannot create a directory that every UID can read: %s", qPrintable(m_directory.errorString()));
        return false;
    }
    if (!copyReadable(QStringLiteral(KELMO_LIMITS_TOOL), program()) || !copyReadable(QStringLiteral(KELMO_PROC_FIXTURE), procFixture())) {
        return false;
    }

    // The build's libraries come first through LD_LIBRARY_PATH: the
    // RUNPATH that names the build tree finds nothing for another UID, and
    // the loader would go on to an installed library of the same name.
    const QMap<QString, QString> libraries = loadedLibraries({QStringLiteral(KELMO_LIMITS_TOOL)}, m_environment, QString());
    const QString libraryDirectory = m_directory.filePath(QStringLiteral("lib"));
    if (libraries.isEmpty() || !makeSearchableDirectory(libraryDirectory)) {
        return false;
    }
    QStringList ownLibraries;
    for (auto library = libraries.cbegin(); library != libraries.cend(); ++library) {
        if (inTrees(library.value())) {
            ownLibraries.append(library.key());
            if (!copyReadable(library.value(), libraryDirectory + QLatin1Char('/') + library.key())) {
                return false;
            }
        }
    }
    if (!copyPathList(QStringLiteral("LD_LIBRARY_PATH"))) {
        return false;
    }
    const QString libraryPath = m_environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    m_environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryPath.isEmpty() ? libraryDirectory : libraryDirectory + QLatin1Char(':') + libraryPath);

    // The build's own en_US.UTF-8 that the test runs under, and any
    // catalogue of the trees.
    if (!copyPathList(QStringLiteral("LOCPATH")) || !copyPathList(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/locale"))) {
        return false;
    }

#ifdef KELMO_LSAN_SUPPRESSIONS
    // The sanitizers' defaults name the suppressions in the source tree,
    // and LeakSanitizer ends a program that cannot read them before main().
    // The environment's options override the defaults, the last one wins.
    const QString suppressions = m_directory.filePath(QStringLiteral("lsan.supp"));
    if (!copyReadable(QStringLiteral(KELMO_LSAN_SUPPRESSIONS), suppressions)) {
        return false;
    }
    const QString options = m_environment.value(QStringLiteral("LSAN_OPTIONS"));
    m_environment.insert(QStringLiteral("LSAN_OPTIONS"),
                         (options.isEmpty() ? QString() : options + QLatin1Char(':')) + QStringLiteral("suppressions=") + suppressions);
#endif

    // Each library of the build from the copy, not from an installed
    // package of the library.
    const QMap<QString, QString> unprivileged =
        loadedLibraries(QStringList{QStringLiteral("setpriv")} + asUnprivileged({program()}), m_environment, directory());
    for (const QString &library : std::as_const(ownLibraries)) {
        const QString expected = libraryDirectory + QLatin1Char('/') + library;
        if (unprivileged.value(library) != expected) {
            qWarning("as UID %s, the copy loads %s from %s, not %s",
                     qPrintable(unprivilegedId),
                     qPrintable(library),
                     qPrintable(unprivileged.value(library)),
                     qPrintable(expected));
            return false;
        }
    }
    return true;
}

// A colon-separated list of directories, e.g. LOCPATH: each one in the
// trees copied (only the subdirectory given, where one is), and the copy
// named in the list instead.
bool UnprivilegedCopy::copyPathList(const QString &variable, const QString &subdirectory)
{
    if (!m_environment.contains(variable)) {
        return true;
    }
    QStringList entries = m_environment.value(variable).split(QLatin1Char(':'));
    int copies = 0;
    for (QString &entry : entries) {
        if (!inTrees(entry) || !QFileInfo::exists(entry + subdirectory)) {
            continue;
        }
        const QString copy = m_directory.filePath(QStringLiteral("%1.%2").arg(variable).arg(++copies));
        if (!makeSearchableDirectory(copy) || !copyReadable(entry + subdirectory, copy + subdirectory)) {
            return false;
        }
        entry = copy;
    }
    m_environment.insert(variable, entries.join(QLatin1Char(':')));
    return true;
}

Run runTool(const QStringList &arguments, const UnprivilegedCopy *unprivileged = nullptr)
{
    QProcess process;
    if (unprivileged) {
        process.setProcessEnvironment(unprivileged->environment());
        process.setWorkingDirectory(unprivileged->directory());
        process.start(QStringLiteral("setpriv"), asUnprivileged(QStringList{unprivileged->program()} + unprivileged->arguments(arguments)));
    } else {
        process.start(QStringLiteral(KELMO_LIMITS_TOOL), arguments);
    }
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("kelmo-limits %s did not finish: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(process.errorString()));
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The answer for an account by the Debian 13 rules without set_all, so
// that an item no line names stays inherited, and from the fixture's init.
QStringList jsonArguments(const QString &user, const QStringList &more = {})
{
    return QStringList{QStringLiteral("--json"),
                       QStringLiteral("--rules"),
                       QStringLiteral("debian13"),
                       QStringLiteral("--proc"),
                       QStringLiteral(KELMO_PROC_FIXTURE)}
    + more + QStringList{user};
}

QString at(int line)
{
    return limitsConf + QLatin1Char(':') + QString::number(line);
}

QSet<QString> keysOf(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

QSet<QString> keySet(const char *spaceSeparated)
{
    const QStringList keys = names(spaceSeparated);
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// A name, a file name or a line: a string, or {"bytes": HEX} where its
// bytes are not UTF-8.
bool isName(const QJsonValue &value)
{
    if (value.isString()) {
        return true;
    }
    const QJsonObject bytes = value.toObject();
    const QString hex = bytes.value(QStringLiteral("bytes")).toString();
    return bytes.size() == 1 && !hex.isEmpty() && hex.size() % 2 == 0 && QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(hex).hasMatch();
}

// The bytes of such a name.
QByteArray nameBytes(const QJsonValue &value)
{
    return value.isString() ? value.toString().toUtf8() : QByteArray::fromHex(value.toObject().value(QStringLiteral("bytes")).toString().toLatin1());
}

bool isFrom(const QJsonValue &value)
{
    return value.isNull() || (isName(value) && !nameBytes(value).isEmpty());
}

bool isLimit(const QJsonValue &value)
{
    return value.isNull() || value.isDouble() || value.toString() == QLatin1String("unlimited");
}

// The shape that --help documents, member by member and type by type; the
// numbers themselves are checked on the text, since a JSON reader holds
// them as doubles.
QString shapeFault(const QJsonObject &root)
{
    if (keysOf(root)
        != keySet("user uid ruleSet session stoppedAt limits priority priorityFrom nonewprivs nonewprivsFrom chroot chrootFrom logins ignored ignoredCount filesRead")) {
        return QStringLiteral("top-level members: ") + root.keys().join(QLatin1Char(' '));
    }
    if (!isName(root.value(QStringLiteral("user"))) || !root.value(QStringLiteral("uid")).isDouble() || !root.value(QStringLiteral("ruleSet")).isString()) {
        return QStringLiteral("user, uid or ruleSet");
    }
    const QJsonObject session = root.value(QStringLiteral("session")).toObject();
    if (keysOf(session) != keySet("allowed reason limitsSet") || !session.value(QStringLiteral("allowed")).isBool()
        || !session.value(QStringLiteral("reason")).isString() || !session.value(QStringLiteral("limitsSet")).isBool()) {
        return QStringLiteral("session");
    }
    const QJsonObject limits = root.value(QStringLiteral("limits")).toObject();
    const QStringList items = SessionLimits::resourceItems();
    if (keysOf(limits) != QSet<QString>(items.cbegin(), items.cend())) {
        return QStringLiteral("limits: ") + limits.keys().join(QLatin1Char(' '));
    }
    for (const QString &item : items) {
        const QJsonObject value = limits.value(item).toObject();
        if (keysOf(value) != keySet("soft hard softFrom hardFrom softLowered") || !value.value(QStringLiteral("softLowered")).isBool()
            || !isLimit(value.value(QStringLiteral("soft")))
            || !isLimit(value.value(QStringLiteral("hard"))) || !isFrom(value.value(QStringLiteral("softFrom")))
            || !isFrom(value.value(QStringLiteral("hardFrom")))) {
            return QStringLiteral("limits.") + item;
        }
        // An inherited value has no source, and a set one has.
        if (value.value(QStringLiteral("soft")).isNull() != value.value(QStringLiteral("softFrom")).isNull()
            || value.value(QStringLiteral("hard")).isNull() != value.value(QStringLiteral("hardFrom")).isNull()) {
            return QStringLiteral("limits.") + item + QStringLiteral(": value and source disagree");
        }
    }
    const QJsonValue priority = root.value(QStringLiteral("priority"));
    const QJsonValue noNewPrivs = root.value(QStringLiteral("nonewprivs"));
    const QJsonValue chroot = root.value(QStringLiteral("chroot"));
    if (!(priority.isNull() || priority.isDouble()) || !(noNewPrivs.isNull() || noNewPrivs.isBool()) || !(chroot.isNull() || isName(chroot))
        || !isFrom(root.value(QStringLiteral("priorityFrom"))) || !isFrom(root.value(QStringLiteral("nonewprivsFrom")))
        || !isFrom(root.value(QStringLiteral("chrootFrom"))) || !isFrom(root.value(QStringLiteral("stoppedAt")))) {
        return QStringLiteral("priority, nonewprivs, chroot or stoppedAt");
    }
    const QJsonObject logins = root.value(QStringLiteral("logins")).toObject();
    if (keysOf(logins) != keySet("limit perUser from") || !(logins.value(QStringLiteral("limit")).isNull() || logins.value(QStringLiteral("limit")).isDouble())
        || !logins.value(QStringLiteral("perUser")).isBool() || !isFrom(logins.value(QStringLiteral("from")))) {
        return QStringLiteral("logins");
    }
    const QJsonArray ignored = root.value(QStringLiteral("ignored")).toArray();
    for (const QJsonValue &entry : ignored) {
        const QJsonObject line = entry.toObject();
        if (keysOf(line) != keySet("file line reason text") || !isName(line.value(QStringLiteral("file"))) || !line.value(QStringLiteral("line")).isDouble()
            || line.value(QStringLiteral("reason")).toString().isEmpty() || !isName(line.value(QStringLiteral("text")))) {
            return QStringLiteral("ignored");
        }
    }
    if (!root.value(QStringLiteral("ignored")).isArray() || !root.value(QStringLiteral("filesRead")).isArray()
        || root.value(QStringLiteral("ignoredCount")).toInt(-1) < root.value(QStringLiteral("ignored")).toArray().size()) {
        return QStringLiteral("ignored or filesRead");
    }
    return QString();
}

// The JSON of a run that must have succeeded, or an empty object after a
// failed check.
QJsonObject parsedAnswer(const Run &run)
{
    if (run.exitCode != 0 || !run.err.isEmpty()) {
        qWarning("exit status %d, stderr: %s", run.exitCode, run.err.constData());
        return QJsonObject();
    }
    if (QString::fromUtf8(run.out).toUtf8() != run.out) {
        qWarning("the output is not valid UTF-8");
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("not a JSON object: %s\n%s", qPrintable(error.errorString()), run.out.constData());
        return QJsonObject();
    }
    const QString fault = shapeFault(document.object());
    if (!fault.isEmpty()) {
        qWarning("not of the documented shape (%s):\n%s", qPrintable(fault), run.out.constData());
        return QJsonObject();
    }
    return document.object();
}

// The object of one item as the tool wrote it, on one line, for comparing
// the numbers as text.
QByteArray itemText(const QByteArray &json, const QString &item)
{
    const QRegularExpression pattern(QStringLiteral("\"%1\": \\{([^{}]*)\\}").arg(item));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(json));
    return match.hasMatch() ? match.captured(1).simplified().toUtf8() : QByteArray();
}

QByteArray itemExpectation(const QByteArray &soft, const QByteArray &hard, const QByteArray &softFrom, const QByteArray &hardFrom)
{
    return "\"soft\": " + soft + ", \"hard\": " + hard + ", \"softFrom\": " + softFrom + ", \"hardFrom\": " + hardFrom + ", \"softLowered\": false";
}

QByteArray quotedAt(int line)
{
    return '"' + at(line).toUtf8() + '"';
}
}

class KelmoLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void jsonItems_data();
    void jsonItems();
    void jsonSettingsAndIgnoredLines();
    void initAndDefaultOfDebian12();
    void confOption();
    void refusedSession();
    void stopLine();
    void table();
    void helpDocumentsTheJson();
    void libraryWarningsOff_data();
    void libraryWarningsOff();
    void failures_data();
    void failures();
    void unreadableFile_data();
    void unreadableFile();
    void oddAccountName();
    void procFilesOnlyRegular_data();
    void procFilesOnlyRegular();
    void initHiddenByHidepid();
    void accountNameNotUtf8();
    void failedWriteIsAnError_data();
    void failedWriteIsAnError();
    void controlCharactersAreSpelledOut();
    void accountNameNotAscii();
    void fileNameThatIsNotUtf8();

private:
    std::unique_ptr<UnprivilegedCopy> m_unprivileged;
};

void KelmoLimitsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    if (canRunUnprivileged()) {
        m_unprivileged = std::make_unique<UnprivilegedCopy>();
        QVERIFY(m_unprivileged->create());
    }
}

void KelmoLimitsTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("tools")));
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("tools/limits.conf"))));
}

void KelmoLimitsTest::jsonItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("expected");

    // Near 2^64, where a double would round: RLIM_INFINITY - 1, and
    // (2^54 - 3) KiB = 2^64 - 3072 bytes.
    QTest::newRow("largest number") << QStringLiteral("nproc") << itemExpectation("18446744073709551614", "18446744073709551614", quotedAt(5), quotedAt(5));
    QTest::newRow("KiB near 2^64") << QStringLiteral("fsize") << itemExpectation("18446744073709548544", "18446744073709548544", quotedAt(6), quotedAt(6));
    // The module makes a KiB value of RLIM_INFINITY / 1024 or more unlimited.
    QTest::newRow("KiB beyond") << QStringLiteral("data") << itemExpectation("\"unlimited\"", "\"unlimited\"", quotedAt(18), quotedAt(18));
    QTest::newRow("unlimited") << QStringLiteral("as") << itemExpectation("\"unlimited\"", "\"unlimited\"", quotedAt(7), quotedAt(7));
    QTest::newRow("soft and hard from two lines") << QStringLiteral("nofile") << itemExpectation("1000", "4096", quotedAt(8), quotedAt(9));
    QTest::newRow("hard left as inherited") << QStringLiteral("stack") << itemExpectation("102400", "null", quotedAt(10), "null");
    QTest::newRow("both inherited") << QStringLiteral("cpu") << itemExpectation("null", "null", "null", "null");
    QTest::newRow("bad type sets nothing") << QStringLiteral("core") << itemExpectation("null", "null", "null", "null");
}

void KelmoLimitsTest::jsonItems()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, expected);

    const Run run = runTool(jsonArguments(QStringLiteral("alice")));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QCOMPARE(itemText(run.out, item), expected);
}

void KelmoLimitsTest::jsonSettingsAndIgnoredLines()
{
    const Run run = runTool(jsonArguments(QStringLiteral("alice")));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());

    QVERIFY(run.out.contains("\"user\": \"alice\""));
    QVERIFY(run.out.contains("\"uid\": 1000,"));
    QCOMPARE(answer.value(QStringLiteral("ruleSet")).toString(), QStringLiteral("debian13"));
    QCOMPARE(answer.value(QStringLiteral("session")).toObject().value(QStringLiteral("allowed")).toBool(), true);
    QCOMPARE(answer.value(QStringLiteral("session")).toObject().value(QStringLiteral("reason")).toString(), QString());
    QVERIFY(answer.value(QStringLiteral("stoppedAt")).isNull());

    QVERIFY(run.out.contains("\"priority\": 5,"));
    QCOMPARE(answer.value(QStringLiteral("priorityFrom")).toString(), at(11));
    QCOMPARE(answer.value(QStringLiteral("nonewprivs")).toBool(), true);
    QCOMPARE(answer.value(QStringLiteral("nonewprivsFrom")).toString(), at(12));
    QVERIFY(answer.value(QStringLiteral("chroot")).isNull());
    QVERIFY(answer.value(QStringLiteral("logins")).toObject().value(QStringLiteral("limit")).isNull());

    // The unknown type and the unknown item, in reading order.
    const QJsonArray ignored = answer.value(QStringLiteral("ignored")).toArray();
    QCOMPARE(ignored.size(), 2);
    QCOMPARE(ignored.at(0).toObject().value(QStringLiteral("file")).toString(), limitsConf);
    QCOMPARE(ignored.at(0).toObject().value(QStringLiteral("line")).toInt(), 13);
    QVERIFY(ignored.at(0).toObject().value(QStringLiteral("text")).toString().contains(QLatin1String("bogus")));
    QCOMPARE(ignored.at(1).toObject().value(QStringLiteral("line")).toInt(), 14);
    QVERIFY(ignored.at(0).toObject().value(QStringLiteral("reason")).toString() != ignored.at(1).toObject().value(QStringLiteral("reason")).toString());

    QVERIFY(answer.value(QStringLiteral("filesRead")).toArray().contains(limitsConf));
}

void KelmoLimitsTest::initAndDefaultOfDebian12()
{
    // Debian 12 resets every item no line names: to init's limit from the
    // fixture's 1/limits, or, for msgqueue, which it leaves out, to the
    // module's own value.
    QStringList arguments = jsonArguments(QStringLiteral("alice"));
    arguments.replace(arguments.indexOf(QStringLiteral("debian13")), QStringLiteral("debian12"));
    const Run run = runTool(arguments);
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QCOMPARE(answer.value(QStringLiteral("ruleSet")).toString(), QStringLiteral("debian12"));
    QCOMPARE(itemText(run.out, QStringLiteral("cpu")), itemExpectation("600", "\"unlimited\"", "\"init\"", "\"init\""));
    QCOMPARE(itemText(run.out, QStringLiteral("msgqueue")), itemExpectation("819200", "819200", "\"default\"", "\"default\""));
    QCOMPARE(itemText(run.out, QStringLiteral("rttime")), itemExpectation("\"unlimited\"", "\"unlimited\"", "\"init\"", "\"init\""));
    // What lines set stays.
    QCOMPARE(itemText(run.out, QStringLiteral("nofile")), itemExpectation("1000", "4096", quotedAt(8), quotedAt(9)));
}

void KelmoLimitsTest::confOption()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString conf = directory.filePath(QStringLiteral("only.conf"));
    QFile file(conf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("alice soft core 7\n");
    file.close();

    const Run run = runTool(jsonArguments(QStringLiteral("alice"), {QStringLiteral("--conf"), conf}));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    // That file only: nothing of limits.conf.
    QCOMPARE(itemText(run.out, QStringLiteral("core")), itemExpectation("7168", "null", '"' + conf.toUtf8() + ":1\"", "null"));
    QCOMPARE(itemText(run.out, QStringLiteral("nofile")), itemExpectation("null", "null", "null", "null"));
    QCOMPARE(answer.value(QStringLiteral("filesRead")).toArray(), QJsonArray{conf});
}

void KelmoLimitsTest::refusedSession()
{
    // A full answer, with exit status 0: the module would refuse it.
    const Run run = runTool(jsonArguments(QStringLiteral("carol")));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    const QJsonObject session = answer.value(QStringLiteral("session")).toObject();
    QCOMPARE(session.value(QStringLiteral("allowed")).toBool(true), false);
    QVERIFY(!session.value(QStringLiteral("reason")).toString().isEmpty());
    QVERIFY(run.out.contains("\"limit\": 0,"));
    QCOMPARE(answer.value(QStringLiteral("logins")).toObject().value(QStringLiteral("from")).toString(), at(15));
    QCOMPARE(answer.value(QStringLiteral("logins")).toObject().value(QStringLiteral("perUser")).toBool(), true);

    QStringList tableArguments = jsonArguments(QStringLiteral("carol"));
    tableArguments.removeOne(QStringLiteral("--json"));
    const Run table = runTool(tableArguments);
    QCOMPARE(table.exitCode, 0);
    const QByteArray verdict = "\nSession: refused: " + session.value(QStringLiteral("reason")).toString().toUtf8() + '\n';
    QVERIFY2(table.out.contains(verdict), table.out.constData());
}

void KelmoLimitsTest::stopLine()
{
    // "dave -" stops the reading: not even the "@users" line before it
    // sets anything.
    const Run run = runTool(jsonArguments(QStringLiteral("dave")));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QCOMPARE(answer.value(QStringLiteral("stoppedAt")).toString(), at(16));
    QCOMPARE(answer.value(QStringLiteral("session")).toObject().value(QStringLiteral("allowed")).toBool(), true);
    QCOMPARE(itemText(run.out, QStringLiteral("nofile")), itemExpectation("null", "null", "null", "null"));
}

void KelmoLimitsTest::table()
{
    QStringList arguments = jsonArguments(QStringLiteral("alice"));
    arguments.removeOne(QStringLiteral("--json"));
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QString out = QString::fromUtf8(run.out);
    const auto hasLine = [&out](const QString &pattern) {
        return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'), QRegularExpression::MultilineOption).match(out).hasMatch();
    };

    QVERIFY2(hasLine(QStringLiteral("Account alice \\(UID 1000\\), by the rules of Linux-PAM 1\\.7\\.0 of Debian 13")), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("Item +Soft +Hard +Soft from +Hard from")), qPrintable(out));
    // One row per item, in the kernel's order, the columns aligned.
    const QStringList items = SessionLimits::resourceItems();
    int previous = -1;
    for (const QString &item : items) {
        const int row = out.indexOf(QRegularExpression(QStringLiteral("^%1 ").arg(item), QRegularExpression::MultilineOption));
        QVERIFY2(row > previous, qPrintable(item));
        previous = row;
    }
    QVERIFY2(hasLine(QStringLiteral("nproc +18446744073709551614 +18446744073709551614 +%1 +%1").arg(QRegularExpression::escape(at(5)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("as +unlimited +unlimited +%1 +%1").arg(QRegularExpression::escape(at(7)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("nofile +1000 +4096 +%1 +%2").arg(QRegularExpression::escape(at(8)), QRegularExpression::escape(at(9)))), qPrintable(out));
    // In the units of limits.conf, as the line has it, not in setrlimit()'s.
    QVERIFY2(hasLine(QStringLiteral("stack +100 KB +inherited +%1").arg(QRegularExpression::escape(at(10)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("fsize +18014398509481981 KB +18014398509481981 KB +%1 +%1").arg(QRegularExpression::escape(at(6)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("cpu +inherited +inherited")), qPrintable(out));
    const QStringList lines = out.split(QLatin1Char('\n'));
    const int softColumn = lines.at(2).indexOf(QLatin1String("Soft"));
    for (const QString &item : items) {
        const QString row = lines.at(3 + items.indexOf(item));
        QVERIFY2(row.startsWith(item + QLatin1Char(' ')) && row.at(softColumn - 1) == QLatin1Char(' ') && row.at(softColumn) != QLatin1Char(' '),
                 qPrintable(row));
    }

    QVERIFY2(hasLine(QStringLiteral("Priority: +5 \\(%1\\)").arg(QRegularExpression::escape(at(11)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("No new privileges: +Enabled \\(%1\\)").arg(QRegularExpression::escape(at(12)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("Chroot: +inherited")), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("Session: allowed")), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("Lines passed over:")), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("  %1: .+").arg(QRegularExpression::escape(at(13)))), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("    alice   bogus   core        0")), qPrintable(out));
    QVERIFY2(hasLine(QStringLiteral("  %1: .+").arg(QRegularExpression::escape(at(14)))), qPrintable(out));

    // The stop line, said as such.
    arguments.replace(arguments.indexOf(QStringLiteral("alice")), QStringLiteral("dave"));
    const Run dave = runTool(arguments);
    QCOMPARE(dave.exitCode, 0);
    QVERIFY2(QString::fromUtf8(dave.out).contains(QStringLiteral("Reading stopped at %1, which sets nothing: dave    -\n").arg(at(16))), dave.out.constData());
}

void KelmoLimitsTest::helpDocumentsTheJson()
{
    const Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    QVERIFY2(help.contains(LimitsJsonReport::shape()), qPrintable(help));
    // The shape names every member the answer has, with its types.
    for (const char *member : {"\"user\": NAME",
                               "\"uid\": N",
                               "\"allowed\": BOOL",
                               "\"reason\": TEXT",
                               "\"soft\": N|\"unlimited\"|null",
                               "\"hard\": N|\"unlimited\"|null",
                               "\"softFrom\"",
                               "\"hardFrom\"",
                               "\"priority\": N|null",
                               "\"nonewprivs\": BOOL|null",
                               "\"chroot\": PATH|null",
                               "\"limit\": N|null",
                               "\"perUser\": BOOL",
                               "\"ignored\": [{\"file\": FILE, \"line\": N, \"reason\": TEXT",
                               "\"stoppedAt\"",
                               "\"ruleSet\"",
                               "\"filesRead\""}) {
        QVERIFY2(help.contains(QLatin1String(member)), member);
    }
    QVERIFY(help.contains(QLatin1String("\"init\", \"default\" or null")));
    for (const char *option : {"--json", "--conf <file>", "--set-all", "--utmp-early", "--rules <debian12|debian13>", "--proc <dir>", "--version"}) {
        QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    const Run version = runTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.out.startsWith("kelmo-limits 1."), version.out.constData());
}

void KelmoLimitsTest::libraryWarningsOff_data()
{
    // QT_LOGGING_RULES, unset where null.
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("shown");

    QTest::newRow("no rules") << QString() << false;
    // Off by default only: the user's rules come after the command's.
    // The records warn in the default category.
    QTest::newRow("the default category on") << QStringLiteral("default.warning=true") << true;
    QTest::newRow("the library's own categories on") << QStringLiteral("kelmo.users.*.warning=true") << false;
}

void KelmoLimitsTest::libraryWarningsOff()
{
    QFETCH(QString, rules);
    QFETCH(bool, shown);

    // Without the administrators' group, which UserInfo warns of at every
    // lookup.
    QVERIFY(SystemFixture::writeGroup("root:x:0:\nusers:x:100:\n"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isNull()) {
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KELMO_LIMITS_TOOL), jsonArguments(QStringLiteral("alice")));
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QByteArray err = process.readAllStandardError();
    if (shown) {
        QVERIFY2(err.contains("GroupInfo: unable to find group entry by name: kelmo-admin\n"), err.constData());
    } else {
        QCOMPARE(err, QByteArray());
    }
}

void KelmoLimitsTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown account") << jsonArguments(QStringLiteral("nobody")) << QStringLiteral("kelmo-limits: no account nobody\n");
    QTest::newRow("no account") << QStringList{QStringLiteral("--json")} << QStringLiteral("kelmo-limits: no account given (see --help)\n");
    QTest::newRow("two accounts") << QStringList{QStringLiteral("alice"), QStringLiteral("carol")}
                                  << QStringLiteral("kelmo-limits: one account only, not alice carol (see --help)\n");
    QTest::newRow("unknown rules") << QStringList{QStringLiteral("--rules"), QStringLiteral("debian11"), QStringLiteral("alice")}
                                   << QStringLiteral("kelmo-limits: unknown rules debian11: give debian12 or debian13\n");
    // QCommandLineParser's own messages.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob"), QStringLiteral("alice")} << QStringLiteral("Unknown option 'frob'.");
    QTest::newRow("option without its value") << QStringList{QStringLiteral("alice"), QStringLiteral("--conf")}
                                              << QStringLiteral("Missing value after '--conf'.");
}

void KelmoLimitsTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
}

void KelmoLimitsTest::unreadableFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("asConf");

    QTest::newRow("limits.conf") << limitsConf << false;
    QTest::newRow("drop-in") << QStringLiteral("/etc/security/limits.d/50-alice.conf") << false;
    QTest::newRow("conf= file") << QStringLiteral("/etc/security/limits.d/50-alice.conf") << true;
}

// The command answers as the module, which runs as root, would. A file
// that the caller cannot read but root could leaves it without an answer;
// one that root cannot read either is the module's own failure, which
// refuses the session.
//
// Inside the namespace the test runs as root without CAP_DAC_OVERRIDE: a
// file of mode 000 is one that root cannot read there. The command, run
// as an unprivileged UID from its copy, then stands for a caller who is
// not root; where nsrun's user namespace maps root only and no other UID
// can be taken, the run as root is all that can be shown.
void KelmoLimitsTest::unreadableFile()
{
    QFETCH(QString, file);
    QFETCH(bool, asConf);

    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("50-alice.conf"), "alice soft core 1\n"));
    if (file == limitsConf) {
        QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    } else {
        QVERIFY(QFile::setPermissions(SystemFixture::path(SystemFixture::LimitsDropIns) + QStringLiteral("/50-alice.conf"), QFileDevice::Permissions()));
    }
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (descriptor >= 0) {
        ::close(descriptor);
        QFAIL("the fixture file is still readable: the namespace kept CAP_DAC_OVERRIDE");
    }
    const QStringList conf = asConf ? QStringList{QStringLiteral("--conf"), file} : QStringList();

    if (canRunUnprivileged()) {
        for (const bool json : {false, true}) {
            QStringList arguments = jsonArguments(QStringLiteral("alice"), conf);
            if (!json) {
                arguments.removeOne(QStringLiteral("--json"));
            }
            const Run run = runTool(arguments, m_unprivileged.get());
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QByteArray());
            const QString err = QString::fromUtf8(run.err);
            QVERIFY2(err.startsWith(QLatin1String("kelmo-limits: ")) && err.contains(file) && err.endsWith(QLatin1Char('\n')), qPrintable(err));
        }
    } else {
        qInfo("no UID but root in this namespace: the unprivileged caller is not shown");
    }

    const Run run = runTool(jsonArguments(QStringLiteral("alice"), conf));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    const QJsonObject session = answer.value(QStringLiteral("session")).toObject();
    QCOMPARE(session.value(QStringLiteral("allowed")).toBool(true), false);
    QVERIFY2(session.value(QStringLiteral("reason")).toString().contains(file), run.out.constData());
}

// A /proc of the caller's choice: init's limits and nr_open are read only
// where they are regular files, and never wait on a FIFO.
void KelmoLimitsTest::procFilesOnlyRegular_data()
{
    QTest::addColumn<QString>("fifo");
    QTest::newRow("nr_open") << QStringLiteral("sys/fs/nr_open");
    QTest::newRow("init's limits") << QStringLiteral("1/limits");
}

void KelmoLimitsTest::procFilesOnlyRegular()
{
    QFETCH(QString, fifo);
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    QVERIFY(QDir(proc.path()).mkpath(QStringLiteral("sys/fs")) && QDir(proc.path()).mkpath(QStringLiteral("1")));
    QVERIFY(QFile::copy(QStringLiteral(KELMO_PROC_FIXTURE "/1/limits"), proc.filePath(QStringLiteral("1/limits"))) || fifo == QLatin1String("1/limits"));
    QFile::remove(proc.filePath(fifo));
    QVERIFY(::mkfifo(QFile::encodeName(proc.filePath(fifo)).constData(), 0644) == 0);

    const Run run = runTool({QStringLiteral("--json"), QStringLiteral("--rules"), QStringLiteral("debian12"), QStringLiteral("--proc"), proc.path(), QStringLiteral("alice")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(QFile::encodeName(proc.filePath(fifo))) && run.err.contains("not a regular file"), run.err.constData());
}

// hidepid= hides init from everyone but root: ENOENT for the caller, which
// is no answer, while root reads init's limits.
void KelmoLimitsTest::initHiddenByHidepid()
{
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    QVERIFY(QFile::setPermissions(proc.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QDir(proc.path()).mkpath(QStringLiteral("self")));
    const QStringList arguments = {QStringLiteral("--json"), QStringLiteral("--rules"), QStringLiteral("debian12"), QStringLiteral("--proc"), proc.path(), QStringLiteral("alice")};
    if (canRunUnprivileged()) {
        const Run run = runTool(arguments, m_unprivileged.get());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QByteArray(QFile::encodeName(proc.path()) + "/1/limits")), run.err.constData());
    } else {
        qInfo("no UID but root in this namespace: the unprivileged caller is not shown");
    }
    // Root, whom hidepid= does not hide init from, finds no file there: the
    // module's defaults, as for the module.
    const Run run = runTool(arguments);
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QCOMPARE(answer.value(QStringLiteral("limits")).toObject().value(QStringLiteral("cpu")).toObject().value(QStringLiteral("softFrom")).toString(),
             QStringLiteral("default"));
}

void KelmoLimitsTest::oddAccountName()
{
    // Every byte but ":" and the line break may be in a name of /etc/passwd.
    const QString name = QStringLiteral("o\"d\\d\tx\x01\u00f6\u044f");
    const QByteArray nameBytes = name.toUtf8();
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("tools/passwd")) + nameBytes + ":x:1004:100::/home/odd:/bin/sh\n"));

    const Run run = runTool(jsonArguments(name));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QVERIFY2(run.out.contains("\"user\": \"o\\\"d\\\\d\\tx\\u0001\xc3\xb6\xd1\x8f\","), run.out.constData());
    QCOMPARE(answer.value(QStringLiteral("user")).toString(), name);
    QVERIFY(run.out.contains("\"uid\": 1004,"));
    // No line can name it (the module splits columns at the tab), but
    // the lines of its group and of everyone apply.
    QCOMPARE(itemText(run.out, QStringLiteral("nofile")), itemExpectation("1000", "4096", quotedAt(8), quotedAt(9)));

    // The table shows the control characters, but does not send them.
    QStringList arguments = jsonArguments(name);
    arguments.removeOne(QStringLiteral("--json"));
    const Run table = runTool(arguments);
    QCOMPARE(table.exitCode, 0);
    QVERIFY2(table.out.startsWith("Account o\"d\\d\\x09x\\x01\xc3\xb6\xd1\x8f (UID 1004)"), table.out.constData());
}

void KelmoLimitsTest::accountNameNotAscii()
{
    // A line names the account by the bytes of /etc/passwd, which the module
    // compares as they are.
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("tools/passwd")) + "j\xc3\xb6rg:x:1005:100::/home/j:/bin/sh\n"));
    QVERIFY(SystemFixture::writeLimitsConf("j\xc3\xb6rg - nofile 77\n"));

    const Run run = runTool(jsonArguments(QStringLiteral("j\u00f6rg")));
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    QVERIFY2(run.out.contains("\"user\": \"j\xc3\xb6rg\","), run.out.constData());
    // UserInfo keeps the name one character per byte: the line must match
    // those bytes, not their encoding once more.
    QCOMPARE(itemText(run.out, QStringLiteral("nofile")), itemExpectation("77", "77", "\"/etc/security/limits.conf:1\"", "\"/etc/security/limits.conf:1\""));
}

void KelmoLimitsTest::fileNameThatIsNotUtf8()
{
    // A drop-in named in Latin-1, as an old editor may have left it.
    const QByteArray path = QFile::encodeName(SystemFixture::path(SystemFixture::LimitsDropIns)) + "/caf\xe9.conf";
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(descriptor >= 0);
    const QByteArray content = "alice soft frobs 1\n";
    QCOMPARE(::write(descriptor, content.constData(), content.size()), ssize_t(content.size()));
    ::close(descriptor);

    const Run run = runTool(jsonArguments(QStringLiteral("alice")));
    // Valid UTF-8 still, which parsedAnswer() checks.
    const QJsonObject answer = parsedAnswer(run);
    QVERIFY(!answer.isEmpty());
    const QJsonArray ignored = answer.value(QStringLiteral("ignored")).toArray();
    QCOMPARE(ignored.size(), 3);
    // The name's own bytes, not a U+FFFD that no file is named with.
    QCOMPARE(nameBytes(ignored.at(2).toObject().value(QStringLiteral("file"))), QByteArray("/etc/security/limits.d/caf\xe9.conf"));
    const QByteArray spelled = "{\"bytes\": \"" + QByteArray("/etc/security/limits.d/caf\xe9.conf").toHex() + "\"}";
    QVERIFY2(run.out.contains(spelled), run.out.constData());
    QCOMPARE(ignored.at(2).toObject().value(QStringLiteral("line")).toInt(), 1);
    const QJsonArray files = answer.value(QStringLiteral("filesRead")).toArray();
    QCOMPARE(nameBytes(files.last()), QByteArray("/etc/security/limits.d/caf\xe9.conf"));

    // The table spells the byte out.
    QStringList arguments = jsonArguments(QStringLiteral("alice"));
    arguments.removeOne(QStringLiteral("--json"));
    const Run table = runTool(arguments);
    QVERIFY2(table.out.contains("/etc/security/limits.d/caf\\xe9.conf:1: "), table.out.constData());
}

// A name that getent finds, with a byte that is not UTF-8: passed on as
// the bytes given, and written back as them.
void KelmoLimitsTest::accountNameNotUtf8()
{
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("tools/passwd")) + "ren\xe9:x:1006:100::/home/r:/bin/sh\n"));
    QVERIFY(SystemFixture::writeLimitsConf("ren\xe9 - nofile 66\n"));

    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" --json --rules debian13 --proc \"$1\" \"$(printf 'ren\\351')\""),
                   QStringLiteral(KELMO_LIMITS_TOOL),
                   QStringLiteral(KELMO_PROC_FIXTURE)});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QVERIFY2(out.contains("\"user\": {\"bytes\": \"72656ee9\"},"), out.constData());
    QCOMPARE(itemText(out, QStringLiteral("nofile")), itemExpectation("66", "66", "\"/etc/security/limits.conf:1\"", "\"/etc/security/limits.conf:1\""));
}

// An answer that cannot be written is no answer.
void KelmoLimitsTest::failedWriteIsAnError_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("json") << true;
    QTest::newRow("table") << false;
}

void KelmoLimitsTest::failedWriteIsAnError()
{
    QFETCH(bool, json);
    QStringList arguments = jsonArguments(QStringLiteral("alice"));
    if (!json) {
        arguments.removeOne(QStringLiteral("--json"));
    }
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(KELMO_LIMITS_TOOL), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(process.readAllStandardError().startsWith("kelmo-limits: the answer could not be written: "), "no message");
}

// Text of the files in the table and in messages: a control character
// is shown, not sent to the terminal.
void KelmoLimitsTest::controlCharactersAreSpelledOut()
{
    QVERIFY(SystemFixture::writeLimitsConf("alice - chroot /srv/j\x1b[2Jail\x07\n"));
    QStringList arguments = jsonArguments(QStringLiteral("alice"));
    arguments.removeOne(QStringLiteral("--json"));
    const Run table = runTool(arguments);
    QCOMPARE(table.exitCode, 0);
    QVERIFY2(!table.out.contains('\x1b') && !table.out.contains('\x07'), table.out.constData());
    QVERIFY2(table.out.contains("Session: refused: The chroot directory /srv/j\\x1b[2jail\\x07 does not exist."), table.out.constData());
}

QTEST_GUILESS_MAIN(KelmoLimitsTest)

#include "kelmolimitstest.moc"
