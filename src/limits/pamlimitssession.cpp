/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlimitssession.h"

#include "pamkernellimits.h"
#include "pamlinereader.h"
#include "pamlines.h"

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
// A configuration file is read to this size at most; the module reads on,
// and an answer from the part read could be wrong. A file that is not a
// regular one (a device, say) may never end: it gets a smaller bound, so
// that the answer comes soon and without holding much of it.
constexpr qint64 maximumFileSize = qint64(1) << 30;
constexpr qint64 maximumDeviceSize = qint64(1) << 20;
// "/proc/1/limits" and "sys/fs/nr_open" are a few hundred bytes.
constexpr qint64 maximumProcFileSize = 64 * 1024;

// strerror() may share its buffer between threads; Qt's own does not.
QString systemError(int error)
{
    return qt_error_string(error);
}

SessionLimits::Value valueOf(quint64 number, const PamSource &source)
{
    SessionLimits::Value value;
    value.state = number == SessionLimits::Infinity ? SessionLimits::Value::Unlimited : SessionLimits::Value::Limited;
    value.number = value.state == SessionLimits::Value::Limited ? number : 0;
    value.source = source.toSource();
    return value;
}

SessionLimits::Setting settingOf(const QVariant &value, const PamSource &source)
{
    SessionLimits::Setting setting;
    setting.value = value;
    setting.source = source.toSource();
    return setting;
}

// glob("*.conf") of the module: no hidden names; sorted by bytes.
bool isDropInName(const QByteArray &name)
{
    return !name.startsWith('.') && name.endsWith(".conf");
}

// An open file, closed when it goes out of scope.
class OpenFile
{
public:
    // Not blocking, so that a FIFO does not hold the caller up.
    explicit OpenFile(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
        , m_error(m_fd < 0 ? errno : 0)
    {
        if (m_fd >= 0 && fstat(m_fd, &m_status) != 0) {
            m_error = errno;
        }
    }
    ~OpenFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool isOpen() const
    {
        return m_error == 0;
    }
    int error() const
    {
        return m_error;
    }
    int fd() const
    {
        return m_fd;
    }
    const struct stat &status() const
    {
        return m_status;
    }

private:
    int m_fd;
    int m_error;
    struct stat m_status {
    };
};

enum class SmallFile {
    Read,
    OpenFailed, // error tells why
    NotRegular,
    TooLarge,
    ReadFailed, // error tells why
};

// A file of /proc, whole: only a regular one, which never blocks.
SmallFile readSmallFile(const QString &path, QByteArray &content, int &error)
{
    content.clear();
    const OpenFile file(QFile::encodeName(path));
    if (!file.isOpen()) {
        error = file.error();
        return SmallFile::OpenFailed;
    }
    if (!S_ISREG(file.status().st_mode)) {
        return SmallFile::NotRegular;
    }
    PamLineReader reader(file.fd(), 0, maximumProcFileSize);
    PamBytes line;
    int number = 0;
    while (reader.next(line, number)) {
        content.append(line.constData(), line.size());
    }
    if (reader.status() == PamLineReader::TooLarge) {
        return SmallFile::TooLarge;
    }
    if (reader.status() == PamLineReader::Failed) {
        error = reader.error();
        return SmallFile::ReadFailed;
    }
    return SmallFile::Read;
}

// Why a file that was opened could not be read whole (@p error from a
// failed read).
QString whyNotRead(SmallFile result, int error)
{
    switch (result) {
    case SmallFile::NotRegular:
        return i18nc("@info why a file is not read", "it is not a regular file");
    case SmallFile::TooLarge:
        return i18nc("@info why a file is not read", "it is larger than such a file can be");
    case SmallFile::ReadFailed:
    case SmallFile::OpenFailed:
    case SmallFile::Read:
        break;
    }
    return systemError(error);
}
}

PamLimitsSession::PamLimitsSession(const SessionLimits::Options &options, const PamAccount &account, bool runningAsRoot)
    : m_options(options)
    , m_account(account)
    , m_runningAsRoot(runningAsRoot)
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

    bool hasNrOpen = false;
    quint64 nrOpen = 0;
    if (!readNrOpen(hasNrOpen, nrOpen)) {
        return;
    }
    m_rules.emplace(m_options.ruleSet, m_account, hasNrOpen, nrOpen);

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
    // A file that cannot be opened makes pam_sm_open_session() return before
    // setup_limits(): nothing at all is set, not even init's limits (the
    // "goto out" and "out:" of pam_sm_open_session(), pam_limits.c lines
    // 1126-1154 of upstream 1.5.2, 1384-1411 of 1.7.0).
    if (outcome == FileStopped || outcome == FileUnknown || outcome == FileRefused) {
        return;
    }
    setUp();
    decideSession();
}

void PamLimitsSession::startFromInherited()
{
    for (int item = 0; item < pamRlimitCount; ++item) {
        const auto given = m_options.inheritedLimits.constFind(QLatin1String(pamRlimitNames[item]));
        if (given != m_options.inheritedLimits.constEnd()) {
            m_inheritedSoft[item] = given.value().first;
            m_inheritedHard[item] = given.value().second;
            m_inheritedKnown[item] = true;
            continue;
        }
        rlimit own{};
        if (getrlimit(static_cast<__rlimit_resource_t>(item), &own) == 0) {
            m_inheritedSoft[item] = own.rlim_cur;
            m_inheritedHard[item] = own.rlim_max;
        }
    }
}

// Where this process gets ENOENT for a file of init that root would read: a
// /proc mounted with hidepid= shows a process only its own, and this one's
// but not init's.
bool PamLimitsSession::isHiddenFromThisUser(const QString &procFile, int error) const
{
    if (m_runningAsRoot) {
        return false;
    }
    if (error != ENOENT) {
        return true;
    }
    struct stat status {
    };
    const QByteArray init = QFile::encodeName(m_options.procDirectory + QStringLiteral("/1"));
    const QByteArray self = QFile::encodeName(m_options.procDirectory + QStringLiteral("/self"));
    Q_UNUSED(procFile)
    return ::stat(init.constData(), &status) != 0 && ::stat(self.constData(), &status) == 0;
}

bool PamLimitsSession::readNrOpen(bool &found, quint64 &nrOpen)
{
    const QString path = m_options.procDirectory + QStringLiteral("/sys/fs/nr_open");
    QByteArray content;
    int error = 0;
    const SmallFile result = readSmallFile(path, content, error);
    switch (result) {
    case SmallFile::Read:
        found = PamKernelLimits::numberFromFile(content, m_options.ruleSet, nrOpen);
        return true;
    case SmallFile::OpenFailed:
        // fs.nr_open is for everyone to read: a failure here is the
        // module's too, unless this process may not read what root may.
        if (error != ENOENT && !m_runningAsRoot) {
            leaveUnknown(path, systemError(error));
            return false;
        }
        found = false;
        return true;
    case SmallFile::ReadFailed:
    case SmallFile::NotRegular:
    case SmallFile::TooLarge:
        leaveUnknown(path, whyNotRead(result, error));
        return false;
    }
    return false;
}

bool PamLimitsSession::startFromInitLimits()
{
    const QString path = m_options.procDirectory + QStringLiteral("/1/limits");
    QByteArray content;
    int error = 0;
    const SmallFile result = readSmallFile(path, content, error);
    switch (result) {
    case SmallFile::Read:
        break;
    case SmallFile::OpenFailed:
        if (isHiddenFromThisUser(path, error)) {
            leaveUnknown(path, systemError(error));
            return false;
        }
        // A file that cannot be opened leaves every item to the defaults.
        content.clear();
        break;
    case SmallFile::ReadFailed:
    case SmallFile::NotRegular:
    case SmallFile::TooLarge:
        leaveUnknown(path, whyNotRead(result, error));
        return false;
    }
    const PamStartLimits start = PamKernelLimits::startLimits(content, m_options.ruleSet);
    for (int item = 0; item < pamRlimitCount; ++item) {
        PamSource source;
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

// By the path's bytes, as the module opens it: a name that is not valid in
// the locale's encoding would not survive the way through a QString.
PamLimitsSession::FileOutcome PamLimitsSession::readConfiguration(const QByteArray &localPath, bool mustExist)
{
    const QString path = pamDecodedName(localPath);
    const OpenFile file(localPath);
    if (!file.isOpen()) {
        const int error = file.error();
        if (error == EACCES && !m_runningAsRoot) {
            leaveUnknown(path);
            return FileUnknown;
        }
        if (error == ENOENT && !mustExist) {
            return FileMissing;
        }
        refuse(i18nc("@info why pam_limits refuses a session; %2 is a system error", "The module cannot open %1: %2.", path, systemError(error)),
               SessionLimits::RefusedBeforeSetting);
        return FileRefused;
    }
    const mode_t mode = file.status().st_mode;
    if (S_ISFIFO(mode) || S_ISSOCK(mode)) {
        // The module would wait on it until something writes to it.
        refuse(i18nc("@info why pam_limits refuses a session", "%1 is not a regular file: the module would wait on it.", path),
               SessionLimits::RefusedBeforeSetting);
        return FileRefused;
    }
    // A directory opens, and its first read fails: no line at all.
    if (S_ISDIR(mode)) {
        return FileRead;
    }
    if (S_ISREG(mode) && file.status().st_size > maximumFileSize) {
        leaveUnknown(path, i18nc("@info why a file is not read; %1 is a size such as 1 GiB", "it is larger than %1", QStringLiteral("1 GiB")));
        return FileUnknown;
    }
    m_result->filesRead.append(path);
    PamLineReader reader(file.fd(), m_rules->lineBufferSize(), S_ISREG(mode) ? maximumFileSize : maximumDeviceSize);
    PamSource stopLine;
    const bool goesOn = m_rules->applyFile(path, reader, m_state, m_result->ignoredLines, m_result->ignoredLineCount, stopLine);
    if (reader.status() == PamLineReader::TooLarge) {
        leaveUnknown(path,
                     S_ISREG(mode) ? i18nc("@info why a file is not read; %1 is a size such as 1 GiB", "it is larger than %1", QStringLiteral("1 GiB"))
                                   : i18nc("@info why a file is not read", "it does not end (it is no regular file)"));
        return FileUnknown;
    }
    if (reader.status() == PamLineReader::Failed) {
        leaveUnknown(path, systemError(reader.error()));
        return FileUnknown;
    }
    if (!goesOn) {
        // Nothing at all is set, not even what earlier lines gave.
        m_result->stopLine = stopLine.toSource();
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
        // setup_limits() skips an item that nothing set.
        if (soft.sourceClass == PamClassNone && hard.sourceClass == PamClassNone) {
            continue;
        }
        const QString name = QLatin1String(pamRlimitNames[item]);
        const bool softSet = soft.sourceClass != PamClassNone;
        const bool hardSet = hard.sourceClass != PamClassNone;
        const quint64 hardValue = hardSet ? hard.value : m_inheritedHard[item];
        if (hardSet) {
            result.hard.insert(name, valueOf(hardValue, hard.source));
        }
        // setup_limits() lowers rlim_cur to rlim_max before setrlimit(),
        // which would refuse it (line 1031 of 1.5.2, 1183 of 1.7.0);
        // src_soft keeps naming what set rlim_cur.
        if (softSet && soft.value > hardValue) {
            result.soft.insert(name, valueOf(hardValue, soft.source));
            result.softLowered.insert(name);
        } else if (softSet) {
            result.soft.insert(name, valueOf(soft.value, soft.source));
        } else if (m_inheritedKnown[item]) {
            // The session's own soft value, which the tool gave.
            if (m_inheritedSoft[item] > hardValue) {
                result.soft.insert(name, valueOf(hardValue, hard.source));
                result.softLowered.insert(name);
            }
        } else {
            // The soft value of the process that opens the session, which
            // this one's need not be, is lowered where above the new hard.
            result.softLowered.insert(name);
        }
    }
    if (m_state.prioritySet) {
        result.priority = settingOf(m_state.priority, m_state.prioritySource);
    }
    // setup_limits() calls prctl() only where the value is 1 ("if
    // (pl->nonewprivs)", line 1067 of 1.5.2, 1219 of 1.7.0): 0, and any
    // value that process_limit() takes as 0, leave the flag as inherited.
    if (m_state.noNewPrivsSet && m_state.noNewPrivs) {
        result.noNewPrivs = settingOf(true, m_state.noNewPrivsSource);
    }
    // setup_limits() never counts the logins of UID 0 ("skip login limit
    // check for uid=0", line 1051 of 1.5.2, 1203 of 1.7.0); below 0 ("-1",
    // "unlimited", the -2 of init_limits()) it neither counts nor refuses:
    // only "> 0" counts and "== 0" refuses (lines 1052-1063, 1204-1215).
    if (m_state.loginClass != PamClassNone && m_account.uid != 0 && m_state.loginLimit >= 0) {
        result.loginLimit = settingOf(m_state.loginLimit, m_state.loginSource);
    }
    result.loginsCountedPerUser = !m_state.countsSystemLogins;
}

void PamLimitsSession::decideSession()
{
    // Above 0 the module counts the sessions open (Debian 13's not at all
    // for a limit of 1, which it only logs as too low for logind), which
    // this answer does not.
    if (m_result->loginLimit.value.isValid() && m_state.loginLimit == 0) {
        refuse(i18nc("@info why pam_limits refuses a session", "The login limit is 0: no session is allowed."), SessionLimits::RefusedAfterSetting);
        return;
    }
    if (!m_state.chrootDir.isEmpty()) {
        checkChroot();
    }
}

// Debian's chroot item: tried last, only where setup_limits() refused
// nothing; the session is shut in only where it succeeds.
void PamLimitsSession::checkChroot()
{
    QByteArray directory = m_state.chrootDir;
    // The module runs in the service's working directory, which is "/" for
    // the services that open sessions.
    if (!directory.startsWith('/')) {
        directory.prepend('/');
    }
    const QString path = pamDecodedName(m_state.chrootDir);
    struct stat status {
    };
    if (::stat(directory.constData(), &status) != 0) {
        const int error = errno;
        if (error == EACCES && !m_runningAsRoot) {
            leaveUnknown(path);
        } else if (error == ENOENT) {
            refuse(i18nc("@info why pam_limits refuses a session", "The chroot directory %1 does not exist.", path), SessionLimits::RefusedAfterSetting);
        } else {
            refuse(i18nc("@info why pam_limits refuses a session; %2 is a system error", "The session cannot be shut in %1: %2.", path, systemError(error)),
                   SessionLimits::RefusedAfterSetting);
        }
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        refuse(i18nc("@info why pam_limits refuses a session", "The chroot directory %1 is not a directory.", path), SessionLimits::RefusedAfterSetting);
        return;
    }
    m_result->chroot = settingOf(path, m_state.chrootSource);
}

void PamLimitsSession::refuse(const QString &reason, SessionLimits::RefusalStage stage)
{
    m_result->sessionAllowed = false;
    m_result->refusalReason = reason;
    m_result->refusalStage = stage;
}

void PamLimitsSession::leaveUnknown(const QString &path)
{
    m_result->valid = false;
    m_result->errorString = i18nc("@info", "%1 cannot be read by this user, while the module, which runs as root, can read it: the answer is not known.", path);
}

void PamLimitsSession::leaveUnknown(const QString &path, const QString &why)
{
    m_result->valid = false;
    m_result->errorString = i18nc("@info %2 says why, such as a system error", "%1 cannot be read as the module reads it (%2): the answer is not known.", path, why);
}
