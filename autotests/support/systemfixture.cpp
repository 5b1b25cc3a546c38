/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "systemfixture.h"

#include <QByteArrayList>
#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
// Lets a test rewrite the system files that a read-only bind mount shows at their real paths, by
// changing the fixture behind the mount. Each change first asks inactiveReason(), which compares
// real path and fixture by device and inode, so nothing is written when the host's own files are
// in place. Single files are truncated and rewritten through write(); files in the fixture
// directories go through writeBelow() and clearBelow(), which work relative to open directory
// descriptors. reset() combines these to restore the defaults. The only shared state is the
// environment, read anew on each call.
const char *fixtureRelativePath(SystemFixture::File file)
{
    switch (file) {
    case SystemFixture::Passwd:
        return "etc/passwd";
    case SystemFixture::Group:
        return "etc/group";
    case SystemFixture::AdduserConf:
        return "etc/adduser.conf";
    case SystemFixture::LimitsConf:
        return "etc/security/limits.conf";
    case SystemFixture::NsswitchConf:
        return "etc/nsswitch.conf";
    case SystemFixture::Shadow:
        return "etc/shadow";
    case SystemFixture::LoginDefs:
        return "etc/login.defs";
    }
    Q_UNREACHABLE();
}

// Below the root, limits.d and pam.d keep their layout under etc, while Faces sits directly at
// "faces" although its real path is /usr/share/nuv/faces. The two paths of a directory therefore
// can't be derived from each other, and systemPath() has a table of its own.
const char *fixtureRelativePath(SystemFixture::Directory directory)
{
    switch (directory) {
    case SystemFixture::LimitsDropIns:
        return "etc/security/limits.d";
    case SystemFixture::Faces:
        return "faces";
    case SystemFixture::PamConfig:
        return "etc/pam.d";
    }
    Q_UNREACHABLE();
}

// inactiveReason() and reset() walk this list and the one below. An enumerator left out here would
// be neither checked against the host's file nor restored between tests. A new one also needs a
// case in fixtureRelativePath(), systemPath() and defaultContent(), whose switches end in
// Q_UNREACHABLE().
constexpr SystemFixture::File allFiles[] = {SystemFixture::Passwd,
                                            SystemFixture::Group,
                                            SystemFixture::AdduserConf,
                                            SystemFixture::LimitsConf,
                                            SystemFixture::NsswitchConf,
                                            SystemFixture::Shadow,
                                            SystemFixture::LoginDefs};
constexpr SystemFixture::Directory allDirectories[] = {SystemFixture::LimitsDropIns, SystemFixture::Faces, SystemFixture::PamConfig};

// Gives an empty string when the variable is unset, which inactiveReason() has to catch before any
// path built from it is used.
QString fixtureRoot()
{
    return QFile::decodeName(qgetenv("KELMO_FIXTURE_ROOT"));
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor on every way out of the functions below.
class FileDescriptor
{
public:
    // Takes ownership of the descriptor. A negative value means none, so the result of a failed
    // open() can be wrapped directly and tested with isValid() afterwards.
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // Releasing the source leaves it at -1, so that just one of the two objects closes the
    // descriptor.
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    // The swap hands the old descriptor to the source object, which closes it when it goes out of
    // scope. openParentDirectory() relies on this while descending: after the assignment, "next"
    // holds the parent directory and closes it at the end of the loop body.
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int get() const
    {
        return m_fd;
    }
    bool isValid() const
    {
        return m_fd >= 0;
    }
    // Gives up ownership: the caller must close the returned descriptor, and the destructor then
    // does nothing.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Returns an empty string when both paths lead to the same inode on the same device, and otherwise
// the reason as text for the user. Under the bind mount a stat of the real path reports the
// fixture's own device and inode. Only stat() is used on the file, which needs no read permission
// on it, so a file set to mode 000 by setReadable() still passes.
QString sameFileProblem(const QString &systemPath, const QString &fixturePath)
{
    const QByteArray system = QFile::encodeName(systemPath);
    const QByteArray fixture = QFile::encodeName(fixturePath);
    struct stat systemStat;
    struct stat fixtureStat;
    if (::stat(system.constData(), &systemStat) != 0) {
        return QStringLiteral("cannot stat %1: %2").arg(systemPath, errorText(errno));
    }
    if (::stat(fixture.constData(), &fixtureStat) != 0) {
        return QStringLiteral("cannot stat %1: %2").arg(fixturePath, errorText(errno));
    }
    if (systemStat.st_dev != fixtureStat.st_dev || systemStat.st_ino != fixtureStat.st_ino) {
        return QStringLiteral("%1 is not the fixture %2").arg(systemPath, fixturePath);
    }
    // Two names for one inode, both reaching the host's file, would still
    // pass the test above; the fixture must live somewhere else.
    char *resolved = ::realpath(fixture.constData(), nullptr);
    // A failed realpath() yields null and counts as not being elsewhere, so doubt ends in a
    // refusal. As an example, a fixture etc/passwd that is a symlink to /etc/passwd has equal
    // inodes but resolves to "/etc/passwd", and is rejected here.
    const bool elsewhere = resolved && QFile::encodeName(systemPath) != resolved;
    std::free(resolved);
    if (!elsewhere) {
        return QStringLiteral("%1 resolves to %2 itself").arg(fixturePath, systemPath);
    }
    return QString();
}

// Loops because write() may accept fewer bytes than asked: with 10 bytes and a first result of 4,
// data moves on by 4 and left becomes 6. Empty content skips the loop and succeeds, leaving the
// file as empty as O_TRUNC made it.
bool writeAll(int fd, const QByteArray &content, const QString &path)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // Interrupted by a signal before anything was written, so the same range is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            qWarning().noquote() << QStringLiteral("SystemFixture: cannot write %1: %2").arg(path, errorText(errno));
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Writes the content and closes the descriptor explicitly, since some file systems report a write
// error only at close(). When writeAll() fails, the descriptor stays with the caller's object,
// whose destructor closes it.
bool finishWrite(FileDescriptor &fd, const QByteArray &content, const QString &path)
{
    if (!writeAll(fd.get(), content, path)) {
        return false;
    }
    // Released before closing: otherwise the destructor would close the same number again, which
    // might by then belong to another open file.
    if (::close(fd.release()) != 0) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot close %1: %2").arg(path, errorText(errno));
        return false;
    }
    return true;
}

// Returns true when the caller must stop, the reverse of isActive(). The text in what completes
// the sentence "refusing to ...", for instance "refusing to write a file".
bool refuseUnlessActive(const char *what)
{
    const QString reason = SystemFixture::inactiveReason();
    if (reason.isEmpty()) {
        return false;
    }
    qWarning().noquote() << QStringLiteral("SystemFixture: refusing to %1: %2").arg(QLatin1String(what), reason);
    return true;
}

// Splits a path below a fixture directory into its components, refusing
// anything that could lead out of it.
bool splitRelativePath(const QByteArray &relativePath, QByteArrayList *components)
{
    // An absolute path would leave the base directory, and a NUL byte would cut the name short
    // once it is passed to the system as a C string.
    if (relativePath.startsWith('/') || relativePath.contains('\0')) {
        return false;
    }
    const QByteArrayList parts = relativePath.split('/');
    for (const QByteArray &part : parts) {
        if (part == "..") {
            return false;
        }
        // Empty parts and "." name no directory level and are dropped: "a//b/./c" gives a, b and
        // c. Only a part that is exactly ".." is refused above, so a name such as "..x" is
        // allowed.
        if (!part.isEmpty() && part != ".") {
            components->append(part);
        }
    }
    // Paths such as "" or "." leave no component and are refused, since writeBelow() takes the
    // last one as the file name.
    return !components->isEmpty();
}

// Opens the directory of a fixture for changing its content. Intermediate
// directories are made as needed and never followed through a symlink, so
// that a symlink a test planted cannot send a write to the host.
FileDescriptor openParentDirectory(SystemFixture::Directory directory, const QByteArrayList &components, const QString &shownPath)
{
    const QString base = SystemFixture::path(directory);
    FileDescriptor fd(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot open %1: %2").arg(base, errorText(errno));
        return fd;
    }
    // Stops before the last component, which is the file itself: for "a/b/x.conf" it makes and
    // enters a, then b. With a single component the loop is skipped and the base directory is
    // returned.
    for (int i = 0; i < components.size() - 1; ++i) {
        const QByteArray &name = components.at(i);
        // EEXIST is accepted because the directory may be there from an earlier write. If the name
        // belongs to a file or a symlink instead, the openat() below fails through O_DIRECTORY and
        // O_NOFOLLOW.
        if (::mkdirat(fd.get(), name.constData(), 0755) != 0 && errno != EEXIST) {
            qWarning().noquote() << QStringLiteral("SystemFixture: cannot create a directory for %1: %2").arg(shownPath, errorText(errno));
            return FileDescriptor();
        }
        FileDescriptor next(::openat(fd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isValid()) {
            qWarning().noquote()
                << QStringLiteral("SystemFixture: cannot enter %1 on the way to %2: %3").arg(QFile::decodeName(name), shownPath, errorText(errno));
            return FileDescriptor();
        }
        fd = std::move(next);
    }
    return fd;
}

// Checks the fixture, then the path, then descends to the parent directory, and only then creates
// or truncates the file. A refused path therefore changes nothing, but a failure later on may
// leave new intermediate directories behind.
bool writeBelow(SystemFixture::Directory directory, const QByteArray &relativePath, const QByteArray &content)
{
    if (refuseUnlessActive("write a file")) {
        return false;
    }
    const QString shownPath = SystemFixture::path(directory) + QLatin1Char('/') + QFile::decodeName(relativePath);
    QByteArrayList components;
    if (!splitRelativePath(relativePath, &components)) {
        qWarning().noquote()
            << QStringLiteral("SystemFixture: %1 is not a path inside %2").arg(QFile::decodeName(relativePath), SystemFixture::path(directory));
        return false;
    }
    FileDescriptor parent = openParentDirectory(directory, components, shownPath);
    if (!parent.isValid()) {
        return false;
    }
    // O_NOFOLLOW covers the last component, as openParentDirectory() did for those before it. An
    // existing file is truncated and keeps its inode.
    FileDescriptor fd(::openat(parent.get(), components.constLast().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.isValid()) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot open %1 for writing: %2").arg(shownPath, errorText(errno));
        return false;
    }
    // Independent of the umask the test runs with.
    ::fchmod(fd.get(), 0644);
    return finishWrite(fd, content, shownPath);
}

// Removes everything inside the directory open as @p fd. Directories a
// test made unreadable are opened up first: we own them, and without
// CAP_DAC_OVERRIDE nothing else would let us in. Symlinks are removed,
// never followed.
bool removeContents(int fd, const QString &shownPath)
{
    // fdopendir() takes over the descriptor it is given and closedir() closes it. Working on a
    // duplicate keeps fd open for the calls below, which are relative to it.
    const int listFd = ::dup(fd);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot list %1: %2").arg(shownPath, errorText(errno));
        return false;
    }
    // The names are gathered before anything is removed, because readdir() leaves open what it
    // returns for entries that change while the directory is being read.
    QByteArrayList names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.append(QByteArray(entry->d_name));
        }
    }
    ::closedir(dir);

    bool ok = true;
    for (const QByteArray &name : std::as_const(names)) {
        const QString entryPath = shownPath + QLatin1Char('/') + QFile::decodeName(name);
        struct stat entryStat;
        // AT_SYMLINK_NOFOLLOW makes a symlink to a directory appear as a symlink, so it skips the
        // recursion and is unlinked itself.
        if (::fstatat(fd, name.constData(), &entryStat, AT_SYMLINK_NOFOLLOW) != 0) {
            qWarning().noquote() << QStringLiteral("SystemFixture: cannot stat %1: %2").arg(entryPath, errorText(errno));
            ok = false;
            // One failing entry doesn't stop the others: as much as possible is removed, and the
            // result still reports the failure.
            continue;
        }
        int flags = 0;
        if (S_ISDIR(entryStat.st_mode)) {
            ::fchmodat(fd, name.constData(), 0700, 0);
            FileDescriptor child(::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.isValid()) {
                qWarning().noquote() << QStringLiteral("SystemFixture: cannot open %1: %2").arg(entryPath, errorText(errno));
                ok = false;
                continue;
            }
            // Depth first, as a directory can be removed only when it is empty. If something
            // inside remained, the attempt to remove the directory is skipped, because it would
            // just add a second warning.
            if (!removeContents(child.get(), entryPath)) {
                ok = false;
                continue;
            }
            // With this flag unlinkat() acts like rmdir(); without it, it refuses directories.
            flags = AT_REMOVEDIR;
        }
        if (::unlinkat(fd, name.constData(), flags) != 0) {
            qWarning().noquote() << QStringLiteral("SystemFixture: cannot remove %1: %2").arg(entryPath, errorText(errno));
            ok = false;
        }
    }
    return ok;
}

// Empties one fixture directory. The chmod comes before the open, since a test may have taken away
// the read permission that listing needs, and it also brings the mode back to 0755 for reset().
bool clearBelow(SystemFixture::Directory directory)
{
    if (refuseUnlessActive("clear a directory")) {
        return false;
    }
    const QString base = SystemFixture::path(directory);
    const QByteArray encoded = QFile::encodeName(base);
    // The bind mount holds on to this very directory: empty it, keep it.
    if (::chmod(encoded.constData(), 0755) != 0) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot chmod %1: %2").arg(base, errorText(errno));
        return false;
    }
    FileDescriptor fd(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot open %1: %2").arg(base, errorText(errno));
        return false;
    }
    return removeContents(fd.get(), base);
}
}

void SystemFixture::exitUnlessActive()
{
    const QString reason = inactiveReason();
    if (reason.isEmpty()) {
        return;
    }
    std::fprintf(stderr, "SKIP: needs the system fixture: %s\n", qPrintable(reason));
    // _exit() doesn't flush the stdio buffers, so pending output would be lost without these
    // calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // Out at once: the application and test objects still alive are not
    // torn down, and no test function runs.
    ::_exit(77);
}

// Returns the first problem found, or an empty string when the fixture is in place. It is worked
// out again on each call, so a fixture file that was replaced during a test is noticed by the next
// writer.
QString SystemFixture::inactiveReason()
{
    const QString root = fixtureRoot();
    // This must come before any use of path(): with an empty root, path(Passwd) would be "" + "/"
    // + "etc/passwd", which is the host's /etc/passwd.
    if (root.isEmpty()) {
        return QStringLiteral("KELMO_FIXTURE_ROOT is not set; run the test through autotests/support/nsrun");
    }
    // A relative root would point elsewhere after a change of the working directory.
    if (!root.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("KELMO_FIXTURE_ROOT is not an absolute path: %1").arg(root);
    }
    for (File file : allFiles) {
        const QString problem = sameFileProblem(systemPath(file), path(file));
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    for (Directory directory : allDirectories) {
        const QString problem = sameFileProblem(systemPath(directory), path(directory));
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    // nsrun binds read-only; a writable /etc/passwd is the host's own.
    struct statvfs fs;
    // A failing statvfs() counts as inactive too. The flag belongs to the mount at the real path,
    // so the same inode can be read-only there and writable below the fixture root.
    if (::statvfs("/etc/passwd", &fs) != 0 || !(fs.f_flag & ST_RDONLY)) {
        return QStringLiteral("/etc/passwd is not on a read-only mount, so it is not nsrun's fixture");
    }
    return QString();
}

bool SystemFixture::isActive()
{
    return inactiveReason().isEmpty();
}

QString SystemFixture::path(File file)
{
    return fixtureRoot() + QLatin1Char('/') + QLatin1String(fixtureRelativePath(file));
}

QString SystemFixture::path(Directory directory)
{
    return fixtureRoot() + QLatin1Char('/') + QLatin1String(fixtureRelativePath(directory));
}

QString SystemFixture::systemPath(File file)
{
    switch (file) {
    case Passwd:
        return QStringLiteral("/etc/passwd");
    case Group:
        return QStringLiteral("/etc/group");
    case AdduserConf:
        return QStringLiteral("/etc/adduser.conf");
    case LimitsConf:
        return QStringLiteral("/etc/security/limits.conf");
    case NsswitchConf:
        return QStringLiteral("/etc/nsswitch.conf");
    case Shadow:
        return QStringLiteral("/etc/shadow");
    case LoginDefs:
        return QStringLiteral("/etc/login.defs");
    }
    Q_UNREACHABLE();
}

QString SystemFixture::systemPath(Directory directory)
{
    switch (directory) {
    case LimitsDropIns:
        return QStringLiteral("/etc/security/limits.d");
    case Faces:
        return QStringLiteral("/usr/share/nuv/faces");
    case PamConfig:
        return QStringLiteral("/etc/pam.d");
    }
    Q_UNREACHABLE();
}

// The content that reset() passes to write(). An empty array, as for LimitsConf, leaves an empty
// file, not a missing one.
QByteArray SystemFixture::defaultContent(File file)
{
    // Keep in sync with the defaults in autotests/support/nsrun.
    switch (file) {
    case Passwd:
        return QByteArrayLiteral("root:x:0:0:root:/root:/bin/sh\n");
    case Group:
        return QByteArrayLiteral("root:x:0:\n");
    case AdduserConf:
        return QByteArrayLiteral("# adduser.conf of the test fixture: nothing set, every default applies\n");
    case LimitsConf:
        return QByteArray();
    case NsswitchConf:
    {
        // Beside a directory (nsrun --directory), sssd after the files.
        const QByteArray accounts = qEnvironmentVariableIsSet("KELMO_DIRECTORY") ? QByteArrayLiteral("files sss") : QByteArrayLiteral("files");
        // With KELMO_DIRECTORY set, even to an empty value, the first line reads "passwd:
        // files sss"; otherwise it ends in "files".
        return "passwd:         " + accounts + "\n"
            + "group:          " + accounts + "\n"
            + QByteArrayLiteral(
                   "shadow:         files\n"
                   "gshadow:        files\n"
                   "\n"
                   "hosts:          files\n"
                   "networks:       files\n"
                   "\n"
                   "protocols:      files\n"
                   "services:       files\n"
                   "ethers:         files\n"
                   "rpc:            files\n"
                   "\n"
                   "netgroup:       files\n");
    }
    case Shadow:
        return QByteArrayLiteral("root:*:19000:0:99999:7:::\n");
    case LoginDefs:
        return QByteArrayLiteral("# login.defs of the test fixture: nothing set, every default applies\n");
    }
    Q_UNREACHABLE();
}

bool SystemFixture::write(File file, const QByteArray &content)
{
    if (refuseUnlessActive("write a file")) {
        return false;
    }
    // Truncate and rewrite the very inode the bind mount shows; a new file
    // renamed into place would stay invisible at the real path.
    const QString fixturePath = path(file);
    // Without O_CREAT a missing fixture is an error and no new file is made. The mode isn't
    // changed here, so after setReadable(file, false) this open fails unless the process has
    // CAP_DAC_OVERRIDE.
    FileDescriptor fd(::open(QFile::encodeName(fixturePath).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot open %1 for writing: %2").arg(fixturePath, errorText(errno));
        return false;
    }
    return finishWrite(fd, content, fixturePath);
}

bool SystemFixture::writePasswd(const QByteArray &content)
{
    return write(Passwd, content);
}

bool SystemFixture::writeGroup(const QByteArray &content)
{
    return write(Group, content);
}

bool SystemFixture::writeAdduserConf(const QByteArray &content)
{
    return write(AdduserConf, content);
}

bool SystemFixture::writeLimitsConf(const QByteArray &content)
{
    return write(LimitsConf, content);
}

bool SystemFixture::writeShadow(const QByteArray &content)
{
    return write(Shadow, content);
}

bool SystemFixture::writeLoginDefs(const QByteArray &content)
{
    return write(LoginDefs, content);
}

// Encodes the name for the file system and then takes the same path as the overload for bytes.
bool SystemFixture::writeLimitsDropIn(const QString &relativePath, const QByteArray &content)
{
    return writeBelow(LimitsDropIns, QFile::encodeName(relativePath), content);
}

bool SystemFixture::writeLimitsDropIn(const QByteArray &relativePath, const QByteArray &content)
{
    return writeBelow(LimitsDropIns, relativePath, content);
}

bool SystemFixture::clearLimitsDropIns()
{
    return clearBelow(LimitsDropIns);
}

bool SystemFixture::writeFace(const QString &relativePath, const QByteArray &content)
{
    return writeBelow(Faces, QFile::encodeName(relativePath), content);
}

bool SystemFixture::clearFaces()
{
    return clearBelow(Faces);
}

// The service name is treated as a relative path like the others, so it may contain subdirectories
// but not "..".
bool SystemFixture::writePamService(const QString &service, const QByteArray &content)
{
    return writeBelow(PamConfig, QFile::encodeName(service), content);
}

bool SystemFixture::clearPamConfig()
{
    return clearBelow(PamConfig);
}

// Changes the mode through the fixture's path; the real path shows it as well, being the same
// inode. Mode 000 doesn't keep out a process with CAP_DAC_OVERRIDE.
bool SystemFixture::setReadable(File file, bool readable)
{
    if (refuseUnlessActive("change a file's mode")) {
        return false;
    }
    const QString fixturePath = path(file);
    if (::chmod(QFile::encodeName(fixturePath).constData(), readable ? 0644 : 0) != 0) {
        qWarning().noquote() << QStringLiteral("SystemFixture: cannot chmod %1: %2").arg(fixturePath, errorText(errno));
        return false;
    }
    return true;
}

// Goes on after a failure, so that one stubborn file doesn't leave the rest in the state of the
// previous test, and returns false if any step failed.
bool SystemFixture::reset()
{
    if (refuseUnlessActive("reset the fixture")) {
        return false;
    }
    bool ok = true;
    for (File file : allFiles) {
        // Readable first, as write() couldn't open a file left at mode 000. The call stands to the
        // left of "&& ok" here and below, so that it still runs when ok is already false.
        ok = setReadable(file, true) && ok;
        ok = write(file, defaultContent(file)) && ok;
    }
    ok = clearLimitsDropIns() && ok;
    ok = clearFaces() && ok;
    ok = clearPamConfig() && ok;
    return ok;
}
