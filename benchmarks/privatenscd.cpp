/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "privatenscd.h"
#include "lookupcounters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace
{
// Debian's own settings for passwd and group, but nothing kept in
// /var/cache/nscd (read-only here, and every daemon starts cold).
const char configuration[] =
    "debug-level 0\n"
    "paranoia no\n"
    "enable-cache passwd yes\n"
    "positive-time-to-live passwd 600\n"
    "negative-time-to-live passwd 20\n"
    "suggested-size passwd 211\n"
    "check-files passwd yes\n"
    "persistent passwd no\n"
    "shared passwd yes\n"
    "max-db-size passwd 33554432\n"
    "auto-propagate passwd yes\n"
    "enable-cache group yes\n"
    "positive-time-to-live group 3600\n"
    "negative-time-to-live group 60\n"
    "suggested-size group 211\n"
    "check-files group yes\n"
    "persistent group no\n"
    "shared group yes\n"
    "max-db-size group 33554432\n"
    "auto-propagate group yes\n"
    "enable-cache hosts no\n"
    "enable-cache services no\n"
    "enable-cache netgroup no\n";

// Limits each single wait: for an answer, for an exit after SIGTERM, for a run of "nscd -g" or
// "nscd -i". start() looks at it only between two queries, so a last query that hangs can stretch
// that wait to nearly 20 s.
const int answerTimeoutMs = 10000;
}

QString PrivateNscd::binary()
{
    return qEnvironmentVariable("KELMO_BENCH_NSCD");
}

QString PrivateNscd::socketPath()
{
    return QStringLiteral("/var/run/nscd/socket");
}

PrivateNscd::PrivateNscd()
{
    // The daemon's output goes straight to this process's own, so there is no pipe that somebody
    // would have to read.
    m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
}

PrivateNscd::~PrivateNscd()
{
    // Left to QProcess's destructor, the daemon would be killed and its socket would stay behind.
    // m_directory is declared before m_daemon, so its files outlive the process.
    stop();
}

// Ends a start() that failed: the daemon is stopped, so a false result leaves none running. stop()
// does not touch m_error, so the message survives it.
bool PrivateNscd::fail(const QString &error)
{
    m_error = error;
    stop();
    return false;
}

bool PrivateNscd::start()
{
    // Must come before the socket check below, which would take the socket of our own running
    // daemon for another's.
    stop();
    m_error.clear();
    if (binary().isEmpty() || !QFileInfo(binary()).isExecutable()) {
        return fail(QStringLiteral("no nscd binary in KELMO_BENCH_NSCD (./dev.sh bench fetches one)"));
    }
    const QFileInfo directory(QFileInfo(socketPath()).path());
    if (!directory.isDir() || !directory.isWritable()) {
        return fail(QStringLiteral("%1 is no directory of our own: run through nsrun --private-nscd").arg(directory.filePath()));
    }
    if (QFileInfo::exists(socketPath())) {
        return fail(QStringLiteral("another daemon's socket is in %1").arg(directory.filePath()));
    }
    const QString configPath = m_directory.filePath(QStringLiteral("nscd.conf"));
    QFile config(configPath);
    // The size of the array counts the terminating null, which does not belong in the file; a
    // short write is a failure too.
    if (!m_directory.isValid() || !config.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || config.write(configuration) != qint64(sizeof(configuration) - 1)) {
        return fail(QStringLiteral("cannot write %1").arg(configPath));
    }
    // QFile buffers what it writes, so the file has to be closed before the daemon reads it.
    config.close();
    const QString passwdPath = m_directory.filePath(QStringLiteral("passwd"));
    if (!writeMarkedPasswd(passwdPath)) {
        return fail(m_error);
    }

    // unshare and sh exec the daemon in the same process; -F: no fork
    // either, so that the process ID is the daemon's. The bind is of that
    // namespace alone: the clients read the real file.
    m_daemon.setProgram(QStringLiteral("unshare"));
    // The "sh" after the script is its $0, which makes the copy $1, the binary $2 and the
    // configuration $3. As parameters the paths need no escaping. When the mount fails, && keeps
    // nscd from running over the unmarked file.
    m_daemon.setArguments({QStringLiteral("--mount"),
                           QStringLiteral("--propagation"),
                           QStringLiteral("private"),
                           QStringLiteral("--"),
                           QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           QStringLiteral("mount -n --bind \"$1\" /etc/passwd && exec \"$2\" -F -f \"$3\""),
                           QStringLiteral("sh"),
                           passwdPath,
                           binary(),
                           configPath});
    m_daemon.start();
    // Tells only that unshare was launched. Whether the mount and nscd itself worked shows in the
    // loop below.
    if (!m_daemon.waitForStarted()) {
        return fail(QStringLiteral("cannot start unshare for %1: %2").arg(binary(), m_daemon.errorString()));
    }
    QElapsedTimer waiting;
    waiting.start();
    std::optional<QString> statistics;
    // A query that fails is normal here while the daemon is still setting up its socket; it is
    // repeated after 10 ms.
    while (!(statistics = this->statistics(QStringLiteral("passwd")))) {
        if (m_daemon.state() != QProcess::Running) {
            return fail(QStringLiteral("nscd ended at once, exit status %1").arg(m_daemon.exitCode()));
        }
        if (waiting.elapsed() > answerTimeoutMs) {
            return fail(QStringLiteral("nscd did not answer within %1 s").arg(answerTimeoutMs / 1000));
        }
        QThread::msleep(10);
    }
    // A configuration that nscd read otherwise would make other figures.
    for (const QString &database : {QStringLiteral("passwd"), QStringLiteral("group")}) {
        statistics = this->statistics(database);
        // The statistics show the settings in effect, not those in the file. A missing section
        // fails as well, and the message then ends in an empty text.
        if (!statistics || !statistics->contains(QLatin1String(" yes  cache is enabled\n")) || !statistics->contains(QLatin1String(" yes  cache is shared\n"))
            || !statistics->contains(QLatin1String(" no  cache is persistent\n"))) {
            return fail(QStringLiteral("nscd's %1 cache is not enabled, shared and in memory only:\n%2").arg(database, statistics.value_or(QString())));
        }
    }
    return true;
}

void PrivateNscd::stop()
{
    // start() and fail() call this whether or not a daemon runs, so nothing to stop is no error.
    if (m_daemon.state() == QProcess::NotRunning) {
        return;
    }
    // SIGTERM to its process ID: the daemon removes its socket and exits.
    m_daemon.terminate();
    // Waiting matters: start() may look for the socket right after, and a daemon that is still
    // shutting down could have it in place.
    if (!m_daemon.waitForFinished(answerTimeoutMs)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
        // Killed, it leaves its socket behind in our private directory.
        QFile::remove(socketPath());
    }
}

bool PrivateNscd::writeMarkedPasswd(const QString &path)
{
    QFile real(QStringLiteral("/etc/passwd"));
    if (!real.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read /etc/passwd");
        return false;
    }
    const QByteArray marker(LookupCounters::nscdMarker);
    // Splitting and joining at the same character keeps the final newline: it gives an empty last
    // element, which the field count below passes over unchanged.
    QByteArrayList lines = real.readAll().split('\n');
    for (QByteArray &line : lines) {
        QByteArrayList fields = line.split(':');
        if (fields.size() < 5) {
            continue;
        }
        // The fifth field, after name, password, user ID and group ID.
        QByteArray &gecos = fields[4];
        if (gecos.startsWith(marker)) {
            m_error = QStringLiteral("a GECOS field of /etc/passwd begins with \"%1\": nscd's answers would not be known").arg(QString::fromLatin1(marker));
            return false;
        }
        // The marker overwrites the start of the field instead of pushing it along, so the line
        // keeps its length. With a marker of 4 bytes, "Alice Smith" would keep "e Smith" after it,
        // 11 bytes as before. A field shorter than the marker becomes the marker alone, and its
        // line grows.
        gecos = marker + gecos.mid(marker.size());
        line = fields.join(':');
    }
    QFile copy(path);
    const QByteArray content = lines.join('\n');
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(content) != content.size()) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

std::optional<QString> PrivateNscd::statistics(const QString &database)
{
    QProcess query;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The output is compared with English text here, in start() and in requests(), so it must not
    // be translated.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    query.setProcessEnvironment(environment);
    // A second, short run of the same binary, which asks the running daemon. A failure means no
    // answer, which start() uses as its test of readiness.
    query.start(binary(), {QStringLiteral("-f"), m_directory.filePath(QStringLiteral("nscd.conf")), QStringLiteral("-g")});
    if (!query.waitForFinished(answerTimeoutMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        return std::nullopt;
    }
    const QString output = QString::fromLatin1(query.readAllStandardOutput());
    const QString header = QStringLiteral("\n%1 cache:\n").arg(database);
    const qsizetype begin = output.indexOf(header);
    if (begin < 0) {
        return std::nullopt;
    }
    const qsizetype end = output.indexOf(QLatin1String(" cache:\n"), begin + header.size());
    // Skips the newline that begins the header. With the header at 100 and the next " cache:" at
    // 900, this takes 101 to 900, so the text ends with the next database's name, which no pattern
    // matches. The last section runs to the end.
    return output.mid(begin + 1, end < 0 ? -1 : end - begin);
}

bool PrivateNscd::invalidate()
{
    m_error.clear();
    // The first failure ends the loop, so passwd may be empty already while group is untouched.
    for (const QString &database : {QStringLiteral("passwd"), QStringLiteral("group")}) {
        QProcess command;
        command.setProcessChannelMode(QProcess::ForwardedChannels);
        command.start(binary(), {QStringLiteral("-f"), m_directory.filePath(QStringLiteral("nscd.conf")), QStringLiteral("-i"), database});
        if (!command.waitForFinished(answerTimeoutMs) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0) {
            m_error = QStringLiteral("nscd -i %1 failed").arg(database);
            return false;
        }
        const std::optional<Requests> after = requests(database);
        if (!after) {
            // requests() has set m_error.
            return false;
        }
        // The exit status alone is not enough: the daemon's own count has to be zero.
        if (after->cached != 0) {
            m_error = QStringLiteral("nscd's %1 cache holds %2 entries after nscd -i").arg(database).arg(after->cached);
            return false;
        }
    }
    return true;
}

std::optional<PrivateNscd::Requests> PrivateNscd::requests(const QString &database)
{
    const std::optional<QString> statistics = this->statistics(database);
    if (!statistics) {
        m_error = QStringLiteral("nscd gave no statistics of %1").arg(database);
        return std::nullopt;
    }
    // Multiline, so that ^ and $ match at each line of the section. Positive and negative entries
    // are not told apart, only hits and misses.
    static const QRegularExpression counter(QStringLiteral("^\\s*(\\d+)  cache (hits|misses) on (?:positive|negative) entries$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression cached(QStringLiteral("^\\s*(\\d+)  current number of cached values$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch cachedMatch = cached.match(*statistics);
    if (!cachedMatch.hasMatch()) {
        m_error = QStringLiteral("nscd's statistics of %1 do not say how many entries it holds:\n%2").arg(database, *statistics);
        return std::nullopt;
    }
    Requests requests{0, 0, cachedMatch.captured(1).toULongLong()};
    int counters = 0;
    // Adds up positive and negative entries: 120 and 3 hits with 40 and 2 misses give 123 and 42.
    // The counters are running totals, so a caller that wants one step takes the difference of two
    // calls.
    QRegularExpressionMatchIterator matches = counter.globalMatch(*statistics);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        (match.captured(2) == QLatin1String("hits") ? requests.hits : requests.misses) += match.captured(1).toULongLong();
        ++counters;
    }
    // Hits and misses, each for positive and negative entries, make four. With fewer, the sums
    // would be too low without any sign of it.
    if (counters != 4) {
        m_error = QStringLiteral("nscd's statistics have %1 of the 4 counters of %2:\n%3").arg(counters).arg(database, *statistics);
        return std::nullopt;
    }
    return requests;
}

QString PrivateNscd::errorString() const
{
    return m_error;
}
