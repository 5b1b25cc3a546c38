/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PRIVATENSCD_H
#define KELMOUSERSQT_PRIVATENSCD_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

/**
 * A name service cache daemon (glibc's nscd) of the benchmarks' own, which
 * glibc's client in this process and its children asks before the files
 * while it runs.
 *
 * It needs the private /var/run/nscd (/run/nscd) that
 * "nsrun --private-nscd" gives, since the client's socket path is fixed;
 * it is never the machine's own daemon. It runs in the foreground as a
 * child of this process and is stopped by its process ID. Its
 * configuration is Debian's for passwd and group, which it alone caches,
 * except that it keeps nothing on disk: a client maps the daemon's cache
 * and finds what is there itself, asking the daemon (which counts it as a
 * hit or a miss) only for what is not.
 *
 * The daemon runs in a mount namespace of its own, in which /etc/passwd is
 * a copy, taken at start(), whose GECOS fields begin with
 * LookupCounters::nscdMarker; the rest is the same, line for line and byte
 * for byte. A lookup that its client answers from the files is told apart
 * so from one that the daemon answered (LookupCounters).
 */
class PrivateNscd
{
public:
    /// The daemon's binary, $KELMO_BENCH_NSCD (./dev.sh bench sets it), or
    /// an empty string.
    static QString binary();
    /// The socket that glibc's client connects to.
    static QString socketPath();

    PrivateNscd();
    /// Stops the daemon.
    ~PrivateNscd();

    /**
     * Starts a fresh daemon over the account databases in place now,
     * stopping a running one first, and waits until it answers: its cache
     * is empty.
     *
     * @return @c false, with errorString(), when it did not come up
     */
    bool start();
    void stop();

    /**
     * Empties the passwd and group caches of the running daemon, as it
     * does itself when the files change. Unlike a restart, this reaches a
     * client that maps the caches already: a client does not always see
     * that the daemon whose caches it maps has ended, and goes on reading
     * them.
     *
     * @return @c false, with errorString(), when a cache is not empty after
     */
    bool invalidate();

    /// The lookups that clients asked the daemon for, in one database.
    struct Requests {
        /// found in its cache
        quint64 hits;
        /// looked up in the files, as each asked for something new
        quint64 misses;
        /// entries in its cache
        quint64 cached;
    };

    /// @return the requests so far in @p database ("passwd", "group"),
    ///         or nothing when the daemon does not say
    std::optional<Requests> requests(const QString &database);

    QString errorString() const;

private:
    /// Writes the daemon's marked copy of /etc/passwd.
    bool writeMarkedPasswd(const QString &path);
    /// The "<database> cache:" section of the daemon's statistics.
    std::optional<QString> statistics(const QString &database);
    bool fail(const QString &error);

    QTemporaryDir m_directory;
    QProcess m_daemon;
    QString m_error;
};

#endif
