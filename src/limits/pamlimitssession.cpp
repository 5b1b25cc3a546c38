/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlimitssession.h"

#include "pamkernellimits.h"

#include <KLocalizedString>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Far above any configuration; a file that never ends (a device) stops here.
constexpr qint64 maximumFileSize = 64 << 20;

// strerror() may share its buffer between threads; Qt's own does not.
QString systemError(int error)
{
    return qt_error_string(error);
}

SessionLimits::Value valueOf(quint64 number, const SessionLimits::Source &source)
{
    SessionLimits::Value value;
    value.state = number == SessionLimits::Infinity ? SessionLimits::Value::Unlimited : SessionLimits::Value::Limited;
    value.number = value.state == SessionLimits::Value::Limited ? number : 0;
    value.source = source;
    return value;
}

SessionLimits::Setting settingOf(const QVariant &value, const SessionLimits::Source &source)
{
    SessionLimits::Setting setting;
    setting.value = value;
    setting.source = source;
    return setting;
}

// glob("*.conf") of the module: no hidden names; sorted by bytes.
bool isDropInName(const QByteArray &name)
{
    return !name.startsWith('.') && name.endsWith(".conf");
}
}

PamLimitsSession::PamLimitsSession(const SessionLimits::Options &options, const PamAccount &account, bool runningAsRoot)
    : m_options(options)
    , m_account(account)
    , m_runningAsRoot(runningAsRoot)
    , m_rules(options.ruleSet, account, options.procDirectory + QStringLiteral("/sys/fs/nr_open"))
{
}

QString PamLimitsSession::limitsConfPath()
{
    return QStringLiteral("/etc/security/limits.conf");
}

QString PamLimitsSession::limitsDropInDirectory()
{
    return QStringLiteral("/etc/security/limits.d");
}

void PamLimitsSession::run(SessionLimitsPrivate &result)
{
    m_result = &result;
    result.valid = true;
    result.ruleSet = m_options.ruleSet;
    result.userName = QString::fromLatin1(m_account.name);
    result.uid = m_account.uid;

    startFromInherited();
    // Debian 12's module resets every item to init's limits, whatever its
    // options say; Debian 13's only with "set_all".
    if ((m_options.ruleSet == SessionLimits::Debian12 || m_options.setAll) && !startFromInitLimits()) {
        return;
    }

    const bool confGiven = !m_options.confFile.isEmpty();
    const bool mustExist = m_options.ruleSet == SessionLimits::Debian12 || confGiven;
    FileOutcome outcome = readConfiguration(QFile::encodeName(confGiven ? m_options.confFile : limitsConfPath()), mustExist);
    if ((outcome == FileRead || outcome == FileMissing) && !confGiven) {
        QList<QByteArray> dropIns;
        if (!listDropIns(dropIns)) {
            return;
        }
        for (const QByteArray &dropIn : std::as_const(dropIns)) {
            outcome = readConfiguration(dropIn, m_options.ruleSet == SessionLimits::Debian12);
            if (outcome != FileRead && outcome != FileMissing) {
                break;
            }
        }
    }
    if (outcome == FileStopped || outcome == FileUnknown) {
        return;
    }
    // A refused session still shows what the module had worked out by then.
    setUp();
    if (outcome != FileRefused) {
        decideSession();
    }
}

void PamLimitsSession::startFromInherited()
{
    for (int item = 0; item < pamRlimitCount; ++item) {
        const auto given = m_options.inheritedLimits.constFind(QLatin1String(pamRlimitNames[item]));
        if (given != m_options.inheritedLimits.constEnd()) {
            m_inheritedSoft[item] = given.value().first;
            m_inheritedHard[item] = given.value().second;
            continue;
        }
        rlimit own{};
        if (getrlimit(static_cast<__rlimit_resource_t>(item), &own) == 0) {
            m_inheritedSoft[item] = own.rlim_cur;
            m_inheritedHard[item] = own.rlim_max;
        }
    }
}

bool PamLimitsSession::startFromInitLimits()
{
    const QString path = m_options.procDirectory + QStringLiteral("/1/limits");
    QByteArray content;
    int error = 0;
    if (!readFile(QFile::encodeName(path), content, error) && error == EACCES && !m_runningAsRoot) {
        leaveUnknown(path);
        return false;
    }
    // A file that cannot be opened leaves every item to the defaults.
    const PamStartLimits start = PamKernelLimits::startLimits(content, m_options.ruleSet);
    for (int item = 0; item < pamRlimitCount; ++item) {
        SessionLimits::Source source;
        int sourceClass = PamClassNone;
        if (start[item].origin == PamStartLimit::Init) {
            source.kind = SessionLimits::Source::InitLimit;
            sourceClass = PamClassKernel;
        } else if (start[item].origin == PamStartLimit::Default) {
            source.kind = SessionLimits::Source::ModuleDefault;
            sourceClass = PamClassDefault;
        } else {
            continue;
        }
        m_state.soft[item] = PamLimitPart{start[item].soft, sourceClass, source};
        m_state.hard[item] = PamLimitPart{start[item].hard, sourceClass, source};
    }
    return true;
}

bool PamLimitsSession::readFile(const QByteArray &localPath, QByteArray &content, int &error, bool *isDirectory) const
{
    content.clear();
    // Not blocking, so that a FIFO does not hold the caller up.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat status {
    };
    if (fstat(fd, &status) != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        // The module would wait on it until something writes to it.
        error = ESPIPE;
        ::close(fd);
        return false;
    }
    // A directory opens, and its first read fails: no line at all.
    if (isDirectory) {
        *isDirectory = S_ISDIR(status.st_mode);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || content.size() >= maximumFileSize) {
            break;
        }
        content.append(buffer, int(got));
    }
    ::close(fd);
    return true;
}

// By the path's bytes, as the module opens it: a name that is not valid in
// the locale's encoding would not survive the way through a QString.
PamLimitsSession::FileOutcome PamLimitsSession::readConfiguration(const QByteArray &localPath, bool mustExist)
{
    const QString path = QFile::decodeName(localPath);
    QByteArray content;
    int error = 0;
    bool isDirectory = false;
    if (!readFile(localPath, content, error, &isDirectory)) {
        if (error == EACCES && !m_runningAsRoot) {
            leaveUnknown(path);
            return FileUnknown;
        }
        if (error == ENOENT && !mustExist) {
            return FileMissing;
        }
        if (error == ESPIPE) {
            refuse(i18nc("@info why pam_limits refuses a session", "%1 is not a regular file: the module would wait on it.", path));
        } else {
            refuse(i18nc("@info why pam_limits refuses a session; %2 is a system error", "The module cannot open %1: %2.", path, systemError(error)));
        }
        return FileRefused;
    }
    if (isDirectory) {
        return FileRead;
    }
    m_result->filesRead.append(path);
    if (!m_rules.applyFile(path, content, m_state, m_result->ignoredLines, m_result->stopLine)) {
        // Nothing at all is set, not even what earlier lines gave.
        return FileStopped;
    }
    return FileRead;
}

bool PamLimitsSession::listDropIns(QList<QByteArray> &paths)
{
    const QString directory = limitsDropInDirectory();
    DIR *dir = opendir(QFile::encodeName(directory).constData());
    if (!dir) {
        // The module's glob() finds nothing then, and that is no error.
        if (errno == EACCES && !m_runningAsRoot) {
            leaveUnknown(directory);
            return false;
        }
        return true;
    }
    QList<QByteArray> names;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isDropInName(name)) {
            names.append(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : std::as_const(names)) {
        paths.append(QFile::encodeName(directory) + '/' + name);
    }
    return true;
}

void PamLimitsSession::setUp()
{
    SessionLimitsPrivate &result = *m_result;
    for (int item = 0; item < pamRlimitCount; ++item) {
        const PamLimitPart &soft = m_state.soft[item];
        const PamLimitPart &hard = m_state.hard[item];
        if (soft.sourceClass == PamClassNone && hard.sourceClass == PamClassNone) {
            continue;
        }
        const QString name = QLatin1String(pamRlimitNames[item]);
        const bool softSet = soft.sourceClass != PamClassNone;
        const bool hardSet = hard.sourceClass != PamClassNone;
        const quint64 softValue = softSet ? soft.value : m_inheritedSoft[item];
        const quint64 hardValue = hardSet ? hard.value : m_inheritedHard[item];
        if (hardSet) {
            result.hard.insert(name, valueOf(hardValue, hard.source));
        }
        // setrlimit() would refuse a soft limit above the hard one: the
        // module lowers it, and the number then is the hard value's.
        if (softValue > hardValue) {
            result.soft.insert(name, valueOf(hardValue, hardSet ? hard.source : soft.source));
        } else if (softSet) {
            result.soft.insert(name, valueOf(softValue, soft.source));
        }
    }
    if (m_state.prioritySet) {
        result.priority = settingOf(m_state.priority, m_state.prioritySource);
    }
    if (m_state.noNewPrivsSet) {
        result.noNewPrivs = settingOf(m_state.noNewPrivs, m_state.noNewPrivsSource);
    }
    if (!m_state.chrootDir.isEmpty()) {
        result.chroot = settingOf(QString::fromUtf8(m_state.chrootDir), m_state.chrootSource);
    }
    if (m_state.loginClass != PamClassNone) {
        result.loginLimit = settingOf(m_state.loginLimit, m_state.loginSource);
    }
    result.loginsCountedPerUser = !m_state.countsSystemLogins;
}

void PamLimitsSession::decideSession()
{
    // Root is never held to a login limit. Above 0 the module counts the
    // sessions open (Debian 13's not at all for a limit of 1, which it only
    // logs as too low for logind), which this answer does not.
    if (m_account.uid != 0 && m_state.loginClass != PamClassNone && m_state.loginLimit == 0) {
        refuse(i18nc("@info why pam_limits refuses a session", "The login limit is 0: no session is allowed."));
        return;
    }
    if (!m_state.chrootDir.isEmpty()) {
        checkChroot();
    }
}

void PamLimitsSession::checkChroot()
{
    QByteArray directory = m_state.chrootDir;
    // The module runs in the service's working directory, which is "/" for
    // the services that open sessions.
    if (!directory.startsWith('/')) {
        directory.prepend('/');
    }
    const QString path = QString::fromUtf8(m_state.chrootDir);
    struct stat status {
    };
    if (::stat(directory.constData(), &status) != 0) {
        const int error = errno;
        if (error == EACCES && !m_runningAsRoot) {
            leaveUnknown(path);
        } else if (error == ENOENT) {
            refuse(i18nc("@info why pam_limits refuses a session", "The chroot directory %1 does not exist.", path));
        } else {
            refuse(i18nc("@info why pam_limits refuses a session; %2 is a system error", "The session cannot be shut in %1: %2.", path, systemError(error)));
        }
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        refuse(i18nc("@info why pam_limits refuses a session", "The chroot directory %1 is not a directory.", path));
    }
}

void PamLimitsSession::refuse(const QString &reason)
{
    m_result->sessionAllowed = false;
    m_result->refusalReason = reason;
}

void PamLimitsSession::leaveUnknown(const QString &path)
{
    m_result->valid = false;
    m_result->errorString = i18nc("@info", "%1 cannot be read by this user, while the module, which runs as root, can read it: the answer is not known.", path);
}
