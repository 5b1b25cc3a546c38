/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "systemfixture.h"
#include "warningcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the two helpers that the other tests build on: the fixture that swaps system files such
// as /etc/passwd for writable ones, and the capture of Qt's log messages. The fixture tests write
// through SystemFixture and then look from the other side, with plain system calls, stdio or
// glibc's lookups on the system paths. Their shared state is the content snapshot taken once in
// initTestCase(), before init() first resets the fixture; that reset then runs ahead of each test
// row, so rows can leave files, links and modes behind. The capture tests install a message
// handler of their own where they need to see what passes a WarningCapture by.
Q_DECLARE_METATYPE(QtMsgType)

namespace
{
// initTestCase() snapshots these files and resetRestoresEverything() spoils and checks them. A
// file missing here would have no snapshot, so its row in startsFromNsrunDefaults() would compare
// an empty array with the default content.
const SystemFixture::File everyFile[] = {SystemFixture::Passwd,
                                         SystemFixture::Group,
                                         SystemFixture::AdduserConf,
                                         SystemFixture::LimitsConf,
                                         SystemFixture::NsswitchConf,
                                         SystemFixture::Shadow,
                                         SystemFixture::LoginDefs};

// Deleter for the unique_ptr in readWithFopen(). unique_ptr does not call it for a null pointer,
// so fclose() is not reached when fopen() failed.
struct FileCloser {
    void operator()(FILE *file) const
    {
        std::fclose(file);
    }
};

// The id that a name lookup through glibc finds, or -1.
int idOf(SystemFixture::File file, const QByteArray &name)
{
    // Every value other than Passwd is looked up as a group, so callers must pass Passwd or Group.
    // A failed lookup gives -1 just like an absent name, which unreadableFixtureFailsToOpen()
    // relies on.
    if (file == SystemFixture::Passwd) {
        const passwd *entry = ::getpwnam(name.constData());
        // The entry lives in static storage that a later lookup may overwrite, so the id is copied
        // out at once and the pointer is not kept.
        return entry ? int(entry->pw_uid) : -1;
    }
    const group *entry = ::getgrnam(name.constData());
    return entry ? int(entry->gr_gid) : -1;
}

// Returns the groups that glibc finds for the user, sorted. The primary group is part of the
// result even if no member list names the user: carol with primary group 100 and no other
// membership gives {100}.
QList<int> groupListOf(const QByteArray &user, gid_t primaryGroup)
{
    int count = 64;
    QVector<gid_t> groups(count);
    // With too little room getgrouplist() returns -1 and stores the number of groups needed in
    // count. The array then grows to that size and the call is repeated; with up to 64 groups the
    // first call is enough.
    if (::getgrouplist(user.constData(), primaryGroup, groups.data(), &count) < 0) {
        groups.resize(count);
        ::getgrouplist(user.constData(), primaryGroup, groups.data(), &count);
    }
    QList<int> ids;
    // After a successful call count is the number of groups found, while the array may still have
    // its 64 slots. Looping to groups.size() would add zeros, which look like root's group.
    for (int i = 0; i < count; ++i) {
        ids.append(int(groups.at(i)));
    }
    // getgrouplist() promises no order, so sorting lets the tests compare with fixed lists such as
    // {50, 100}.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads through stdio, as the library does.
bool readWithFopen(const QString &path, QByteArray *content, int *error)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(QFile::encodeName(path).constData(), "r"));
    // errno is taken right after the failed open, before another call can change it. On failure
    // *content keeps its old value, and on success *error does.
    if (!file) {
        *error = errno;
        return false;
    }
    // The caller may pass the same array twice, as unreadableFixtureFailsToOpen() does, so old
    // bytes must go before the first append.
    content->clear();
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
        // The explicit length keeps null bytes; appending the buffer as a C string would stop at
        // the first one, and the buffer is not terminated either.
        content->append(buffer, int(got));
    }
    return true;
}

// Picks the SystemFixture writer that belongs to the directory, so data rows can be shared between
// directories. The drop-in case leaves the switch for the last return, which gives the function a
// result on every path without a default label that would hide a new enumerator from compiler
// warnings.
bool writeInto(SystemFixture::Directory directory, const QString &relativePath, const QByteArray &content)
{
    switch (directory) {
    case SystemFixture::Faces:
        return SystemFixture::writeFace(relativePath, content);
    case SystemFixture::PamConfig:
        return SystemFixture::writePamService(relativePath, content);
    case SystemFixture::LimitsDropIns:
        break;
    }
    return SystemFixture::writeLimitsDropIn(relativePath, content);
}

// Counterpart of writeInto() with the same shape: a new directory needs a case in both.
bool clearDirectory(SystemFixture::Directory directory)
{
    switch (directory) {
    case SystemFixture::Faces:
        return SystemFixture::clearFaces();
    case SystemFixture::PamConfig:
        return SystemFixture::clearPamConfig();
    case SystemFixture::LimitsDropIns:
        break;
    }
    return SystemFixture::clearLimitsDropIns();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps an unreadable file apart from an empty one, which would both be an empty
    // array otherwise.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString &path)
{
    // Hidden brings in dot files, and System brings in FIFOs and dangling links. Without them
    // clearingRemovesAwkwardEntries() would take a directory that still holds such entries for an
    // empty one. A directory that cannot be listed gives an empty list too.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Puts KELMO_FIXTURE_ROOT back however the test function ends.
class FixtureRootOverride
{
public:
    // A null pointer removes the variable, while a pointer to an empty array sets it to an empty
    // value; refusesWithoutFixture() has a row for each. The old value is saved in the
    // initializer, before the body changes it.
    explicit FixtureRootOverride(const QByteArray *value)
        : m_saved(qgetenv("KELMO_FIXTURE_ROOT"))
    {
        if (value) {
            qputenv("KELMO_FIXTURE_ROOT", *value);
        } else {
            qunsetenv("KELMO_FIXTURE_ROOT");
        }
    }
    ~FixtureRootOverride()
    {
        qputenv("KELMO_FIXTURE_ROOT", m_saved);
    }

private:
    const QByteArray m_saved;
};

// A message handler is a plain function without a context pointer, so what it records has to be
// kept outside the test object. Each test that uses the list clears it first.
QStringList s_outerMessages;

// Plays the handler that was there before a WarningCapture. It takes no lock, so it suits tests
// that log from one thread.
void recordOuterMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_outerMessages.append(text);
}

// The logging calls are separate macros, so a type from a data row has to be mapped to one by
// hand. The text goes through "%s" so that a percent sign in it is not taken as a format.
void emitMessage(QtMsgType type, const QString &text)
{
    switch (type) {
    case QtDebugMsg:
        qDebug("%s", qUtf8Printable(text));
        break;
    case QtInfoMsg:
        qInfo("%s", qUtf8Printable(text));
        break;
    case QtWarningMsg:
        qWarning("%s", qUtf8Printable(text));
        break;
    case QtCriticalMsg:
        qCritical("%s", qUtf8Printable(text));
        break;
    // qFatal() would end the test process, so this type is accepted without logging anything.
    case QtFatalMsg:
        break;
    }
}
}

// Qt Test finds the private slots by name and pairs each test with the slot of the same name plus
// "_data". Renaming one of a pair without the other leaves the test without its rows.
class HarnessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void startsFromNsrunDefaults_data();
    void startsFromNsrunDefaults();
    void lookupsFollowRewrites_data();
    void lookupsFollowRewrites();
    void groupListFollowsRewrites_data();
    void groupListFollowsRewrites();
    void systemPathsAreReadOnly_data();
    void systemPathsAreReadOnly();
    void systemEntriesCannotBeReplaced_data();
    void systemEntriesCannotBeReplaced();
    void unreadableFixtureFailsToOpen_data();
    void unreadableFixtureFailsToOpen();
    void directoryEntriesShowUp_data();
    void directoryEntriesShowUp();
    void writesStayInsideTheirDirectory_data();
    void writesStayInsideTheirDirectory();
    void clearingRemovesAwkwardEntries_data();
    void clearingRemovesAwkwardEntries();
    void resetRestoresEverything();
    void refusesWithoutFixture_data();
    void refusesWithoutFixture();

    void captureKeepsExactText_data();
    void captureKeepsExactText();
    void captureSortsMessagesByType_data();
    void captureSortsMessagesByType();
    void captureRestoresPreviousHandler();
    void nestedCapturesRestoreInOrder();
    void clearForgetsEarlierMessages();
    void captureCollectsOtherThreads();

private:
    // Content of the system paths as nsrun left it, taken before the first reset(). The key is an
    // int, to which the File values convert.
    QHash<int, QByteArray> m_initialContent;
};

void HarnessTest::initTestCase()
{
    // Comes first because everything after it touches system paths, which must be the fixture's
    // and not the host's.
    KELMO_REQUIRE_FIXTURE();
    for (SystemFixture::File file : everyFile) {
        // Qt Test runs initTestCase() before the first init(). Were the snapshot taken after a
        // reset(), startsFromNsrunDefaults() would compare reset()'s work with itself and say
        // nothing about nsrun.
        m_initialContent.insert(file, contentOf(SystemFixture::systemPath(file)));
    }
}

void HarnessTest::init()
{
    // Runs before each data row, not just each test function, so a row starts from the defaults
    // whatever the one before left. If it fails, Qt Test skips the row.
    QVERIFY(SystemFixture::reset());
}

void HarnessTest::startsFromNsrunDefaults_data()
{
    QTest::addColumn<SystemFixture::File>("file");

    QTest::newRow("passwd") << SystemFixture::Passwd;
    QTest::newRow("group") << SystemFixture::Group;
    QTest::newRow("adduser.conf") << SystemFixture::AdduserConf;
    QTest::newRow("limits.conf") << SystemFixture::LimitsConf;
    QTest::newRow("nsswitch.conf") << SystemFixture::NsswitchConf;
    QTest::newRow("shadow") << SystemFixture::Shadow;
    QTest::newRow("login.defs") << SystemFixture::LoginDefs;
}

void HarnessTest::startsFromNsrunDefaults()
{
    QFETCH(SystemFixture::File, file);

    // nsrun and SystemFixture each know the defaults; reset() must bring
    // back exactly what nsrun laid out.
    QCOMPARE(m_initialContent.value(file), SystemFixture::defaultContent(file));

    // Owned by us, so that the test can rewrite and chmod it without
    // CAP_DAC_OVERRIDE.
    struct stat fileStat;
    // path() is the name under which the fixture's file is changed, whereas the snapshot was read
    // through systemPath().
    QCOMPARE(::stat(QFile::encodeName(SystemFixture::path(file)).constData(), &fileStat), 0);
    QCOMPARE(fileStat.st_uid, ::geteuid());
    // The mask drops the file type from st_mode but keeps the setuid, setgid and sticky bits, so a
    // stray one of those fails the comparison too.
    QCOMPARE(fileStat.st_mode & 07777, mode_t(0644));
}

void HarnessTest::lookupsFollowRewrites_data()
{
    QTest::addColumn<SystemFixture::File>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("name");
    // An id of -1 stands for "not found", as idOf() returns it.
    QTest::addColumn<int>("idBefore");
    QTest::addColumn<int>("idAfter");

    const QByteArray alice1000 = "root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\n";
    const QByteArray alice2000 = "root:x:0:0:root:/root:/bin/sh\nalice:x:2000:1000::/home/alice:/bin/sh\n";
    const QByteArray onlyRoot = SystemFixture::defaultContent(SystemFixture::Passwd);
    QTest::newRow("passwd: uid changed") << SystemFixture::Passwd << alice1000 << alice2000 << QByteArray("alice") << 1000 << 2000;
    QTest::newRow("passwd: account added") << SystemFixture::Passwd << onlyRoot << alice1000 << QByteArray("alice") << -1 << 1000;
    QTest::newRow("passwd: account removed") << SystemFixture::Passwd << alice1000 << onlyRoot << QByteArray("alice") << 1000 << -1;
    // Writes an empty passwd file, so even uid 0 has no name: the id goes from 0 to -1. It shows
    // that root is not supplied by any other source.
    QTest::newRow("passwd: root removed") << SystemFixture::Passwd << onlyRoot << QByteArray() << QByteArray("root") << 0 << -1;
    // The host's nobody is 65534, and a name service module other than
    // "files" would make one up even when the file has none.
    QTest::newRow("passwd: no host account") << SystemFixture::Passwd << onlyRoot << QByteArray("nobody:x:4242:4242::/:/bin/sh\n") << QByteArray("nobody") << -1
                                             << 4242;

    const QByteArray staff50 = "root:x:0:\nstaff:x:50:alice\n";
    const QByteArray staff60 = "root:x:0:\nstaff:x:60:alice\n";
    const QByteArray rootGroup = SystemFixture::defaultContent(SystemFixture::Group);
    QTest::newRow("group: gid changed") << SystemFixture::Group << staff50 << staff60 << QByteArray("staff") << 50 << 60;
    QTest::newRow("group: group added") << SystemFixture::Group << rootGroup << staff50 << QByteArray("staff") << -1 << 50;
    QTest::newRow("group: group removed") << SystemFixture::Group << staff50 << rootGroup << QByteArray("staff") << 50 << -1;
    // The odd gid 4343 tells the entry just written from a group of the same name that the host
    // may have.
    QTest::newRow("group: no host group") << SystemFixture::Group << rootGroup << QByteArray("nogroup:x:4343:\n") << QByteArray("nogroup") << -1 << 4343;
}

void HarnessTest::lookupsFollowRewrites()
{
    QFETCH(SystemFixture::File, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, name);
    QFETCH(int, idBefore);
    QFETCH(int, idAfter);

    QVERIFY(SystemFixture::write(file, before));
    // This first lookup gives glibc the chance to hold on to the old content. Without it the
    // second lookup could not show that a rewrite is noticed within one process.
    QCOMPARE(idOf(file, name), idBefore);

    QVERIFY(SystemFixture::write(file, after));
    QCOMPARE(idOf(file, name), idAfter);

    // Checks the way back from gid to name, for groups that exist afterwards. Where idAfter is -1
    // the cast would turn it into the largest gid_t, which is no id to look up.
    if (file == SystemFixture::Group && idAfter >= 0) {
        const group *entry = ::getgrgid(gid_t(idAfter));
        QVERIFY(entry);
        QCOMPARE(QByteArray(entry->gr_name), name);
    }
}

void HarnessTest::groupListFollowsRewrites_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<int>("primaryGroup");
    QTest::addColumn<QList<int>>("groupsBefore");
    QTest::addColumn<QList<int>>("groupsAfter");

    const QByteArray none = "root:x:0:\nusers:x:100:\n";
    const QByteArray staff = "root:x:0:\nusers:x:100:\nstaff:x:50:bob,alice\n";
    const QByteArray staffAndWheel = "root:x:0:\nusers:x:100:\nstaff:x:50:alice\nwheel:x:10:carol,alice\n";
    // The primary group 100 is in both lists although "users" has no members; only 50 comes from
    // the member list of "staff".
    QTest::newRow("joins a group") << none << staff << QByteArray("alice") << 100 << QList<int>{100} << QList<int>{50, 100};
    QTest::newRow("leaves a group") << staffAndWheel << staff << QByteArray("alice") << 100 << QList<int>{10, 50, 100} << QList<int>{50, 100};
    // The rewrite drops "wheel", whose member carol was, and keeps "staff", which does not list
    // her: {10, 100} shrinks to her primary group {100}.
    QTest::newRow("others' groups") << staffAndWheel << staff << QByteArray("carol") << 100 << QList<int>{10, 100} << QList<int>{100};
}

void HarnessTest::groupListFollowsRewrites()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, user);
    QFETCH(int, primaryGroup);
    QFETCH(QList<int>, groupsBefore);
    QFETCH(QList<int>, groupsAfter);

    // Only the group file is written. getgrouplist() matches the name against the member lists and
    // gets the primary group as an argument, so the user needs no passwd entry.
    QVERIFY(SystemFixture::writeGroup(before));
    QCOMPARE(groupListOf(user, gid_t(primaryGroup)), groupsBefore);

    QVERIFY(SystemFixture::writeGroup(after));
    QCOMPARE(groupListOf(user, gid_t(primaryGroup)), groupsAfter);
}

void HarnessTest::systemPathsAreReadOnly_data()
{
    QTest::addColumn<QString>("path");
    // The access modes differ between rows so that write-only, read-write and appending opens are
    // all tried. None has O_TRUNC, so an open that succeeds does not empty the file.
    QTest::addColumn<int>("flags");

    QTest::newRow("/etc/passwd") << QStringLiteral("/etc/passwd") << int(O_WRONLY);
    QTest::newRow("/etc/group") << QStringLiteral("/etc/group") << int(O_WRONLY);
    QTest::newRow("/etc/adduser.conf") << QStringLiteral("/etc/adduser.conf") << int(O_WRONLY | O_APPEND);
    QTest::newRow("/etc/security/limits.conf") << QStringLiteral("/etc/security/limits.conf") << int(O_RDWR);
    QTest::newRow("/etc/nsswitch.conf") << QStringLiteral("/etc/nsswitch.conf") << int(O_WRONLY);
    QTest::newRow("/etc/shadow") << QStringLiteral("/etc/shadow") << int(O_WRONLY);
    QTest::newRow("/etc/login.defs") << QStringLiteral("/etc/login.defs") << int(O_RDWR);
    QTest::newRow("new PAM service") << QStringLiteral("/etc/pam.d/kelmo-new") << int(O_WRONLY | O_CREAT);
    QTest::newRow("new drop-in") << QStringLiteral("/etc/security/limits.d/99-new.conf") << int(O_WRONLY | O_CREAT);
    QTest::newRow("new face") << QStringLiteral("/usr/share/nuv/faces/new") << int(O_WRONLY | O_CREAT);
    // The rest of the system: a test runs as root, and root may write what
    // it owns even without CAP_DAC_OVERRIDE. Harmless where they do not
    // fail: nothing is truncated, and a file made is removed at once.
    QTest::newRow("/etc/gshadow") << QStringLiteral("/etc/gshadow") << int(O_RDWR);
    // O_EXCL makes the open fail if the name exists. An open that succeeds has therefore created
    // the file, and the test may unlink it without removing something that was there before.
    QTest::newRow("a copy beside /etc/passwd") << QStringLiteral("/etc/passwd+") << int(O_WRONLY | O_CREAT | O_EXCL);
    QTest::newRow("new file in /etc/security") << QStringLiteral("/etc/security/kelmo-new.conf") << int(O_WRONLY | O_CREAT | O_EXCL);
    QTest::newRow("new file in /usr/lib") << QStringLiteral("/usr/lib/kelmo-new") << int(O_WRONLY | O_CREAT | O_EXCL);
    QTest::newRow("new file in /usr/share") << QStringLiteral("/usr/share/kelmo-new") << int(O_WRONLY | O_CREAT | O_EXCL);
    QTest::newRow("new file in /var/lib") << QStringLiteral("/var/lib/kelmo-new") << int(O_WRONLY | O_CREAT | O_EXCL);
}

void HarnessTest::systemPathsAreReadOnly()
{
    QFETCH(QString, path);
    QFETCH(int, flags);

    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
    // Saved before close() and unlink(), which may change errno.
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        // O_EXCL marks the rows whose file was created by this very open. The clean-up comes
        // before the checks because a failing QCOMPARE returns from the function.
        if (flags & O_EXCL) {
            ::unlink(QFile::encodeName(path).constData());
        }
    }
    QCOMPARE(fd, -1);
    // EROFS shows that the mount refuses the write. EACCES or EPERM would mean that permissions
    // stopped it, which says nothing about another user or mode.
    QCOMPARE(error, EROFS);
}

void HarnessTest::systemEntriesCannotBeReplaced_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");

    // On names that do not exist, or to the mode a file has: the kernel
    // refuses a read-only mount before it looks, and nothing changes where
    // it does not.
    QTest::newRow("remove from /etc") << QStringLiteral("unlink") << QStringLiteral("/etc/kelmo-absent");
    QTest::newRow("rename in /etc") << QStringLiteral("rename") << QStringLiteral("/etc/kelmo-absent");
    QTest::newRow("rename in /usr/share") << QStringLiteral("rename") << QStringLiteral("/usr/share/kelmo-absent");
    QTest::newRow("new directory in /etc") << QStringLiteral("mkdir") << QStringLiteral("/etc/kelmo-absent");
    QTest::newRow("new directory in /var/lib") << QStringLiteral("mkdir") << QStringLiteral("/var/lib/kelmo-absent");
    QTest::newRow("chmod /etc/shadow") << QStringLiteral("chmod") << QStringLiteral("/etc/shadow");
    QTest::newRow("chmod /etc/passwd") << QStringLiteral("chmod") << QStringLiteral("/etc/passwd");
    QTest::newRow("chmod /etc") << QStringLiteral("chmod") << QStringLiteral("/etc");
}

// What a tool does when it writes a file safely (a new file renamed over
// the old one) and the other changes to a directory may not reach the host
// either.
void HarnessTest::systemEntriesCannotBeReplaced()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    // Kept in a variable because its constData() is used in several calls; the pointer is valid as
    // long as the array lives and is unchanged.
    const QByteArray target = QFile::encodeName(path);

    int result = 0;
    if (operation == QLatin1String("unlink")) {
        result = ::unlink(target.constData());
    } else if (operation == QLatin1String("rename")) {
        // Neither name is expected to exist, for example /etc/kelmo-absent and /etc/kelmo-absent2.
        // On a writable mount the call would fail with ENOENT, which the EROFS check tells apart.
        result = ::rename(target.constData(), QByteArray(target + "2").constData());
    } else if (operation == QLatin1String("mkdir")) {
        result = ::mkdir(target.constData(), 0755);
        // A directory that could be made is taken away again before the checks fail the row.
        if (result == 0) {
            ::rmdir(target.constData());
        }
    } else {
        // Every operation other than the three above ends up here, so a new kind of row needs a
        // branch of its own. Setting the mode the file has already changes nothing if the call
        // gets through.
        struct stat status;
        QCOMPARE(::stat(target.constData(), &status), 0);
        result = ::chmod(target.constData(), status.st_mode & 07777);
    }
    const int error = errno;
    QCOMPARE(result, -1);
    QCOMPARE(error, EROFS);
}

void HarnessTest::unreadableFixtureFailsToOpen_data()
{
    QTest::addColumn<SystemFixture::File>("file");
    QTest::addColumn<QByteArray>("content");
    // An entry that glibc finds while the file is readable, if any.
    QTest::addColumn<QByteArray>("lookupName");

    QTest::newRow("passwd") << SystemFixture::Passwd << QByteArray("root:x:0:0:root:/root:/bin/sh\n") << QByteArray("root");
    QTest::newRow("group") << SystemFixture::Group << QByteArray("root:x:0:\n") << QByteArray("root");
    QTest::newRow("adduser.conf") << SystemFixture::AdduserConf << QByteArray("FIRST_UID=1000\n") << QByteArray();
    QTest::newRow("limits.conf") << SystemFixture::LimitsConf << QByteArray("* soft nofile 1024\n") << QByteArray();
    // Keeps the default text because glibc itself reads this file to choose its sources; other
    // content could change how names are looked up.
    QTest::newRow("nsswitch.conf") << SystemFixture::NsswitchConf << SystemFixture::defaultContent(SystemFixture::NsswitchConf) << QByteArray();
    QTest::newRow("shadow") << SystemFixture::Shadow << QByteArray("root:!:19000::::::\n") << QByteArray();
    QTest::newRow("login.defs") << SystemFixture::LoginDefs << QByteArray("ENCRYPT_METHOD SHA512\n") << QByteArray();
}

void HarnessTest::unreadableFixtureFailsToOpen()
{
    QFETCH(SystemFixture::File, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, lookupName);

    const QString path = SystemFixture::systemPath(file);
    QVERIFY(SystemFixture::write(file, content));

    QByteArray read;
    int error = 0;
    QVERIFY(SystemFixture::setReadable(file, false));
    // The open is refused although the test runs as root, because root lacks CAP_DAC_OVERRIDE
    // here. With that capability mode 000 would not stop it.
    QVERIFY2(!readWithFopen(path, &read, &error), "readable although its mode is 000");
    QCOMPARE(error, EACCES);
    if (!lookupName.isEmpty()) {
        // glibc cannot open the database either, so a name that is in the file is reported as not
        // found.
        QCOMPARE(idOf(file, lookupName), -1);
    }

    QVERIFY(SystemFixture::setReadable(file, true));
    QVERIFY(readWithFopen(path, &read, &error));
    // Taking the read permission away and giving it back must leave the bytes as they were
    // written.
    QCOMPARE(read, content);
    if (!lookupName.isEmpty()) {
        // Both rows with a lookup name use root, whose uid and gid are 0.
        QCOMPARE(idOf(file, lookupName), 0);
    }
}

void HarnessTest::directoryEntriesShowUp_data()
{
    QTest::addColumn<SystemFixture::Directory>("directory");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("drop-in") << SystemFixture::LimitsDropIns << QStringLiteral("90-kelmo.conf") << QByteArray("@staff hard nproc 50\n");
    // The directories "sub" and "sub/dir" do not exist after the reset, so the writer has to
    // create them.
    QTest::newRow("drop-in in subdirectories") << SystemFixture::LimitsDropIns << QStringLiteral("sub/dir/10-deep.conf") << QByteArray("* - core 0\n");
    QTest::newRow("empty drop-in") << SystemFixture::LimitsDropIns << QStringLiteral("00-empty.conf") << QByteArray();
    // The length is given because the bytes contain nulls: 8 up to the newline, 2 nulls and 6 for
    // "binary" make 16. Without it the array would end after the first 8.
    QTest::newRow("face") << SystemFixture::Faces << QStringLiteral("alice") << QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 16);
    QTest::newRow("face in a subdirectory") << SystemFixture::Faces << QStringLiteral("themes/alice.png") << QByteArray("picture");
    QTest::newRow("PAM service") << SystemFixture::PamConfig << QStringLiteral("passwd") << QByteArray("@include common-password\n");
}

void HarnessTest::directoryEntriesShowUp()
{
    QFETCH(SystemFixture::Directory, directory);
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, content);

    QVERIFY(writeInto(directory, relativePath, content));

    // Reads under the system's name for the directory, not the one it was written under, so the
    // row fails if the two do not show the same files.
    const QString seen = SystemFixture::systemPath(directory) + QLatin1Char('/') + relativePath;
    QByteArray read;
    int error = 0;
    QVERIFY2(readWithFopen(seen, &read, &error), qPrintable(seen));
    QCOMPARE(read, content);

    QVERIFY(clearDirectory(directory));
    QCOMPARE(entriesOf(SystemFixture::systemPath(directory)), QStringList());
}

void HarnessTest::writesStayInsideTheirDirectory_data()
{
    QTest::addColumn<SystemFixture::Directory>("directory");
    QTest::addColumn<QString>("relativePath");

    const QList<QPair<SystemFixture::Directory, const char *>> directories{{SystemFixture::LimitsDropIns, "drop-in"},
                                                                           {SystemFixture::Faces, "face"},
                                                                           {SystemFixture::PamConfig, "PAM service"}};
    for (const auto &directory : directories) {
        // Returns a pointer because QTestData cannot be copied and a lambda's deduced return type
        // would drop a reference. Each directory gets seven rows, with names such as "drop-in:
        // empty", which makes 21 in all.
        const auto row = [&directory](const char *what) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(directory.second), QLatin1String(what))));
        };
        *row("empty") << directory.first << QString();
        *row("only slashes") << directory.first << QStringLiteral("//");
        *row("absolute") << directory.first << QStringLiteral("/tmp/escaped");
        *row("parent") << directory.first << QStringLiteral("../escaped");
        *row("parent in the middle") << directory.first << QStringLiteral("sub/../../escaped");
        *row("through a directory symlink") << directory.first << QStringLiteral("outside-dir/escaped");
        *row("onto a file symlink") << directory.first << QStringLiteral("outside-file");
    }
}

void HarnessTest::writesStayInsideTheirDirectory()
{
    QFETCH(SystemFixture::Directory, directory);
    QFETCH(QString, relativePath);

    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString outsideFile = outside.filePath(QStringLiteral("file"));
    {
        // The inner block closes the file and so flushes it before contentOf() reads it back
        // below.
        QFile file(outsideFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    const QString base = SystemFixture::path(directory);
    // The first argument is the target and the second the link. Both links are made for every row,
    // though just the last two rows of each directory go through them; the next reset() clears
    // them.
    QVERIFY(QFile::link(outside.path(), base + QStringLiteral("/outside-dir")));
    QVERIFY(QFile::link(outsideFile, base + QStringLiteral("/outside-file")));

    bool written;
    QStringList warnings;
    {
        // The block limits the capture to the one write, so the count below covers nothing else.
        WarningCapture capture;
        written = writeInto(directory, relativePath, "escaped");
        warnings = capture.warnings();
    }
    QVERIFY(!written);
    // A refusal must be reported once: silence would hide the mistake from the author of a test,
    // and a second warning would upset tests that compare the whole list.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.constFirst().startsWith(QLatin1String("SystemFixture: ")), qPrintable(warnings.constFirst()));

    QCOMPARE(contentOf(outsideFile), QByteArray("untouched"));
    // Catches a file created through "outside-dir", which the content of the existing file would
    // not show.
    QCOMPARE(entriesOf(outside.path()), QStringList{QStringLiteral("file")});
    // Both parent rows lead here: "../escaped" directly, and "sub/../../escaped" because "sub/.."
    // cancels out and the second ".." leaves the directory.
    QVERIFY(!QFileInfo::exists(QFileInfo(base).path() + QStringLiteral("/escaped")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped")));
}

void HarnessTest::clearingRemovesAwkwardEntries_data()
{
    QTest::addColumn<SystemFixture::Directory>("directory");

    QTest::newRow("limits.d") << SystemFixture::LimitsDropIns;
    QTest::newRow("faces") << SystemFixture::Faces;
}

void HarnessTest::clearingRemovesAwkwardEntries()
{
    QFETCH(SystemFixture::Directory, directory);

    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString outsideFile = outside.filePath(QStringLiteral("kept"));
    {
        QFile file(outsideFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // What a test of unreadable or odd entries leaves behind.
    const QString base = SystemFixture::path(directory);
    const QByteArray locked = QFile::encodeName(base + QStringLiteral("/locked"));
    const QByteArray lockedDeeper = QFile::encodeName(base + QStringLiteral("/locked/deeper"));
    QVERIFY(QDir(base).mkpath(QStringLiteral("locked/deeper")));
    {
        QFile file(base + QStringLiteral("/locked/deeper/entry"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Mode 0 means that "deeper" can be neither listed nor entered, so its file cannot be removed
    // until the mode is changed. The entry had to be created before this.
    QCOMPARE(::chmod(lockedDeeper.constData(), 0), 0);
    // Mode 0500 lets "locked" be listed and entered but no entry be removed, which is a different
    // obstacle from the one below it.
    QCOMPARE(::chmod(locked.constData(), 0500), 0);
    // A clean-up that follows links would empty the outside directory; the check of "kept" below
    // notices that.
    QVERIFY(QFile::link(outside.path(), base + QStringLiteral("/dir-link")));
    QVERIFY(QFile::link(outsideFile, base + QStringLiteral("/file-link")));
    // An existence check follows the link and says there is nothing, so the entry can be
    // overlooked.
    QVERIFY(QFile::link(QStringLiteral("nowhere"), base + QStringLiteral("/dangling")));
    // Opening a FIFO for reading waits for a writer, so a clean-up that opens its entries could
    // hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(base + QStringLiteral("/fifo")).constData(), 0600), 0);
    // Has to be the last step: without write permission on the directory itself none of the
    // entries above could be created.
    QCOMPARE(::chmod(QFile::encodeName(base).constData(), 0500), 0);

    QVERIFY(clearDirectory(directory));
    QCOMPARE(entriesOf(SystemFixture::systemPath(directory)), QStringList());
    QCOMPARE(entriesOf(outside.path()), QStringList{QStringLiteral("kept")});

    struct stat directoryStat;
    QCOMPARE(::stat(QFile::encodeName(SystemFixture::systemPath(directory)).constData(), &directoryStat), 0);
    // Clearing has to put the mode back as well, from the 0500 set above to 0755. An empty
    // directory that stays at 0500 would refuse the next write.
    QCOMPARE(directoryStat.st_mode & 07777, mode_t(0755));
}

void HarnessTest::resetRestoresEverything()
{
    for (SystemFixture::File file : everyFile) {
        QVERIFY(SystemFixture::write(file, "junk\n"));
        // The content goes in first, since a file of mode 000 can no longer be opened for writing.
        // reset() then has to deal with both the wrong text and the missing permission.
        QVERIFY(SystemFixture::setReadable(file, false));
    }
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("a/b.conf"), "x"));
    QVERIFY(SystemFixture::writeFace(QStringLiteral("alice"), "x"));
    QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "x"));

    QVERIFY(SystemFixture::reset());

    for (SystemFixture::File file : everyFile) {
        QByteArray read;
        int error = 0;
        // Opening proves that the mode is back, and the comparison after it that the text is.
        QVERIFY2(readWithFopen(SystemFixture::systemPath(file), &read, &error), qPrintable(SystemFixture::systemPath(file)));
        QCOMPARE(read, SystemFixture::defaultContent(file));
    }
    QCOMPARE(entriesOf(SystemFixture::systemPath(SystemFixture::LimitsDropIns)), QStringList());
    QCOMPARE(entriesOf(SystemFixture::systemPath(SystemFixture::Faces)), QStringList());
    QCOMPARE(entriesOf(SystemFixture::systemPath(SystemFixture::PamConfig)), QStringList());
    // A last check through glibc, after both passwd and nsswitch.conf had been junk.
    QCOMPARE(idOf(SystemFixture::Passwd, "root"), 0);
}

void HarnessTest::refusesWithoutFixture_data()
{
    QTest::addColumn<bool>("unset");
    QTest::addColumn<QByteArray>("root");
    // The path of the look-alike is known when the test runs, not when the rows are made, so that
    // row leaves root empty and sets this flag instead.
    QTest::addColumn<bool>("lookAlike");

    QTest::newRow("unset") << true << QByteArray() << false;
    QTest::newRow("empty") << false << QByteArray() << false;
    QTest::newRow("relative") << false << QByteArray("etc/..") << false;
    // The host's own files, under spellings that reach them.
    QTest::newRow("root directory") << false << QByteArray("/") << false;
    QTest::newRow("root directory, dotted") << false << QByteArray("/etc/..") << false;
    // Same layout, but not what the system paths show.
    QTest::newRow("look-alike") << false << QByteArray() << true;
}

void HarnessTest::refusesWithoutFixture()
{
    QFETCH(bool, unset);
    QFETCH(QByteArray, root);
    QFETCH(bool, lookAlike);

    QTemporaryDir lookAlikeRoot;
    QVERIFY(lookAlikeRoot.isValid());
    const QString lookAlikePasswd = lookAlikeRoot.filePath(QStringLiteral("etc/passwd"));
    if (lookAlike) {
        // QFETCH made a local copy, so assigning to it does not touch the row's data.
        root = QFile::encodeName(lookAlikeRoot.path());
        QVERIFY(QDir(lookAlikeRoot.path()).mkpath(QStringLiteral("etc/security/limits.d")));
        QVERIFY(QDir(lookAlikeRoot.path()).mkpath(QStringLiteral("faces")));
        // The files hold "sentinel" so that a write that went to this directory would show in its
        // passwd file.
        for (const char *name : {"etc/passwd", "etc/group", "etc/adduser.conf", "etc/security/limits.conf"}) {
            QFile file(lookAlikeRoot.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("sentinel");
        }
    }
    const QByteArray systemPasswd = contentOf(QStringLiteral("/etc/passwd"));

    bool active;
    QString reason;
    bool wrote;
    bool reset;
    QStringList warnings;
    {
        // The results are collected in here and checked after the block, when the variable has its
        // old value back. The capture is destroyed before the override, in reverse order of
        // construction.
        FixtureRootOverride override(unset ? nullptr : &root);
        active = SystemFixture::isActive();
        reason = SystemFixture::inactiveReason();
        WarningCapture capture;
        // The entry would give uid 0 to a new name, so the comparison of /etc/passwd below would
        // show it if it landed there.
        wrote = SystemFixture::writePasswd("intruder:x:0:0::/:/bin/sh\n");
        reset = SystemFixture::reset();
        warnings = capture.warnings();
    }

    QVERIFY(!active);
    QVERIFY(!reason.isEmpty());
    QVERIFY(!wrote);
    QVERIFY(!reset);
    // One warning for each refused call, in call order, each ending with the text of
    // inactiveReason(). The two queries were made before the capture began and are not covered by
    // this list.
    QCOMPARE(warnings,
             (QStringList{QStringLiteral("SystemFixture: refusing to write a file: ") + reason,
                          QStringLiteral("SystemFixture: refusing to reset the fixture: ") + reason}));
    QCOMPARE(contentOf(QStringLiteral("/etc/passwd")), systemPasswd);
    if (lookAlike) {
        QCOMPARE(contentOf(lookAlikePasswd), QByteArray("sentinel"));
    }

    // Back inside the fixture, everything works again.
    QVERIFY(SystemFixture::isActive());
}

void HarnessTest::captureKeepsExactText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("UserInfo: unable to open /etc/passwd");
    QTest::newRow("empty") << QString();
    QTest::newRow("surrounding blanks") << QStringLiteral("  padded \t");
    QTest::newRow("trailing newline") << QStringLiteral("line\n");
    QTest::newRow("format characters") << QStringLiteral("100% %s %1 %n");
    // The three characters take 2, 3 and 4 bytes in UTF-8, and the last needs a surrogate pair in
    // a QString. A conversion through a narrower encoding would lose them.
    QTest::newRow("non-ASCII") << QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80");
}

void HarnessTest::captureKeepsExactText()
{
    QFETCH(QString, text);

    WarningCapture capture;
    // The text is an argument and not the format itself, so "%s" and "%n" in a row are passed on
    // literally.
    qWarning("%s", qUtf8Printable(text));
    QCOMPARE(capture.warnings(), QStringList{text});
}

void HarnessTest::captureSortsMessagesByType_data()
{
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<bool>("isWarning");

    QTest::newRow("debug") << QtDebugMsg << false;
    QTest::newRow("info") << QtInfoMsg << false;
    QTest::newRow("warning") << QtWarningMsg << true;
    QTest::newRow("critical") << QtCriticalMsg << false;
}

void HarnessTest::captureSortsMessagesByType()
{
    QFETCH(QtMsgType, type);
    QFETCH(bool, isWarning);

    WarningCapture capture;
    emitMessage(type, QStringLiteral("the message"));

    // warnings() filters by type, while messages() below must hold the message whatever its type
    // is.
    QCOMPARE(capture.warnings(), isWarning ? QStringList{QStringLiteral("the message")} : QStringList());
    const QList<WarningCapture::Message> messages = capture.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.constFirst().type, type);
    QCOMPARE(messages.constFirst().text, QStringLiteral("the message"));
}

void HarnessTest::captureRestoresPreviousHandler()
{
    s_outerMessages.clear();
    // Installing a handler returns the one before, which is Qt Test's own at this point and must
    // be put back.
    const QtMessageHandler testlibHandler = qInstallMessageHandler(recordOuterMessage);
    QStringList captured;
    {
        WarningCapture capture;
        qWarning("inside");
        captured = capture.warnings();
    }
    qWarning("after");
    // Done before the comparisons, because a failing QCOMPARE returns early and would leave the
    // recording handler in place for the tests after this one.
    qInstallMessageHandler(testlibHandler);

    QCOMPARE(captured, QStringList{QStringLiteral("inside")});
    // "inside" must be missing here: a capture keeps its messages to itself and does not pass them
    // on to the handler it replaced.
    QCOMPARE(s_outerMessages, QStringList{QStringLiteral("after")});
}

void HarnessTest::nestedCapturesRestoreInOrder()
{
    s_outerMessages.clear();
    const QtMessageHandler testlibHandler = qInstallMessageHandler(recordOuterMessage);
    QStringList outerCaptured;
    QStringList innerCaptured;
    {
        WarningCapture outer;
        qWarning("first");
        {
            WarningCapture inner;
            qWarning("second");
            innerCaptured = inner.warnings();
        }
        // Logged after the inner capture is gone, so it must reach the outer one and not the
        // recording handler below both.
        qWarning("third");
        outerCaptured = outer.warnings();
    }
    qWarning("fourth");
    qInstallMessageHandler(testlibHandler);

    QCOMPARE(innerCaptured, QStringList{QStringLiteral("second")});
    // "second" is absent because the inner capture does not forward to the outer one, and "third"
    // shows that the outer one took over again.
    QCOMPARE(outerCaptured, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    QCOMPARE(s_outerMessages, QStringList{QStringLiteral("fourth")});
}

void HarnessTest::clearForgetsEarlierMessages()
{
    WarningCapture capture;
    qWarning("before");
    qDebug("before");
    capture.clear();
    // Looks at messages() and not warnings(), so that the debug message has to be forgotten too.
    QCOMPARE(capture.messages().size(), 0);
    qWarning("after");
    QCOMPARE(capture.warnings(), QStringList{QStringLiteral("after")});
}

void HarnessTest::captureCollectsOtherThreads()
{
    // Installed before the thread starts, since the handler is shared by the whole process and
    // early messages would go elsewhere otherwise.
    WarningCapture capture;
    std::unique_ptr<QThread> thread(QThread::create([] {
        for (int i = 0; i < 100; ++i) {
            qWarning("from a thread");
        }
    }));
    thread->start();
    // Logs while the other thread may still be running, so the handler can be entered from both at
    // once.
    for (int i = 0; i < 100; ++i) {
        qWarning("from the test");
    }
    // The thread must have ended before the messages are counted; the limit of 10000 milliseconds
    // keeps a deadlock in the handler from hanging the test for good.
    QVERIFY(thread->wait(10000));

    const QStringList warnings = capture.warnings();
    // 100 messages from each side make 200. Fewer would mean that some were lost when both threads
    // logged together.
    QCOMPARE(warnings.size(), 200);
    QCOMPARE(warnings.count(QStringLiteral("from a thread")), 100);
}

// Creates a QCoreApplication without any GUI, so the test needs no display inside nsrun.
QTEST_GUILESS_MAIN(HarnessTest)

#include "harnesstest.moc"
