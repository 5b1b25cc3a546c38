/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SESSIONLIMITS_H
#define KELMOUSERSQT_SESSIONLIMITS_H

#include "kelmousersqt_export.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class UserInfo;
class SessionLimitsPrivate;

/**
 * @class SessionLimits sessionlimits.h <KelmoUsersQt/SessionLimits>
 *
 * What the PAM module pam_limits will really set when it opens a session for
 * one account, and why.
 *
 * @snippet sessionlimits.cpp for user
 *
 * LimitsParser answers by the library's own lookup rules, which tools rely
 * on. The module decides differently in many everyday cases: within one kind
 * of domain the last line wins, across limits.conf and limits.d too; soft and
 * hard are set apart; a UID form counts as the account's own line; case is
 * folded, comments are cut at any "#", columns are split at any white space;
 * of limits.d only the "*.conf" files are read; root is told apart by UID 0. This class
 * reads the configuration as the module does, by the rules of the module
 * installed (see RuleSet), and answers for each item the soft and the hard
 * value that the module hands to setrlimit(), with the file and line that
 * set it. It never writes a file and never changes a limit of its own
 * process.
 *
 * A SessionLimits is an implicitly shared value; its const functions may be
 * called from several threads at once.
 *
 * @par Display texts
 * valueText() and settingText() give a value as an administrator reads
 * it, translated and in the units of limits.conf ("1024 KB", "10 Minutes",
 * the nice level, "unlimited", "inherited"); the numbers of Value are in
 * setrlimit()'s units, which LimitsParser::valueToString() does not take.
 *
 * @par Log messages
 * None: a failure is in errorString(), a refusal in refusalReason(), and
 * each line passed over in ignoredLines().
 */
class KELMOUSERSQT_EXPORT SessionLimits
{
public:
    /**
     * The rules of one platform's pam_limits. Where two versions of the
     * module differ, the answer follows the rule set in force.
     */
    enum RuleSet {
        /// Linux-PAM 1.5.2 as patched by Debian 12 (bookworm): items that no
        /// line names are reset to init's limits; lines are read in pieces of
        /// at most 1023 bytes and split at any white space; limits.conf must
        /// exist; a drop-in that cannot be opened fails the session.
        Debian12,
        /// Linux-PAM 1.7.0 as patched by Debian 13 (trixie): items that no
        /// line names are inherited unless the module has "set_all"; the
        /// value column is the rest of the line; a missing file is passed
        /// over; logins are counted by systemd-logind, and a login limit of
        /// 1 is not enforced at all (the module only logs that logind needs
        /// at least 2).
        Debian13,
    };

    /**
     * The module's options, as written after "pam_limits.so" in a file of
     * "/etc/pam.d", and the process the session starts from. The defaults are
     * those of Debian's stock files, which give no option, and of the calling
     * process.
     *
     * @snippet sessionlimits.cpp options
     */
    struct KELMOUSERSQT_EXPORT Options {
        /// The defaults of Debian's stock files and of the calling process.
        Options();

        /// The rules to follow; by default those of the module installed.
        RuleSet ruleSet;
        /// "conf=FILE": read this file only, and fail the session when it
        /// cannot be opened. Empty: "/etc/security/limits.conf", then the
        /// "*.conf" files of "/etc/security/limits.d".
        QString confFile;
        /// "set_all": reset every item that no line names to init's limit.
        /// Debian 12's module always does so, whatever this says.
        bool setAll = false;
        /// "utmp_early": the session being opened is already counted.
        bool utmpEarly = false;
        /// "noaudit": changes what is logged only, not any value.
        bool noAudit = false;
        /// Where "1/limits" (init's limits) and "sys/fs/nr_open" (what
        /// "unlimited" nofile becomes) are read.
        QString procDirectory = QStringLiteral("/proc");
        /// The soft and hard limits of the process that opens the session, by
        /// item name, which the module starts from; an item not listed here
        /// has the calling process's own limits.
        QHash<QString, QPair<quint64, quint64>> inheritedLimits;
    };

    /// The value setrlimit() takes for "no limit" (RLIM_INFINITY).
    static constexpr quint64 Infinity = ~quint64(0);

    /**
     * Where a value comes from.
     *
     * @snippet sessionlimits.cpp value
     */
    struct Source {
        /// What set the value.
        enum Kind {
            None, ///< nothing set it: the value is inherited
            Line, ///< a line of a configuration file
            InitLimit, ///< the reset to init's limit, from "/proc/1/limits"
            ModuleDefault, ///< the module's built-in value, for an item missing from init's limits
        };
        /// What set the value; the members below are for a Line.
        Kind kind = None;
        /// The file of a Line source, as the module names it (see localBytes()).
        QString file;
        /// The 1-based line number of a Line source.
        int line = 0;
        /// The text of the line, without its line break.
        QString text;

        /// "FILE:LINE", "init", "default", or an empty string for None.
        QString toString() const;
    };

    /**
     * The soft or the hard value of one resource item.
     *
     * @snippet sessionlimits.cpp value
     *
     * A soft value above the hard one is lowered to it, as the module does
     * before setrlimit(); it keeps naming the line that set it, and
     * SessionLimits::isSoftLowered() tells that it was lowered.
     */
    struct Value {
        /// What the module does with the limit.
        enum State {
            Inherited, ///< the module leaves the value as it finds it
            Unlimited, ///< set to RLIM_INFINITY
            Limited, ///< set to @ref number
        };
        /// What the module does with the limit.
        State state = Inherited;
        /// In setrlimit()'s units: bytes, seconds, the kernel's nice value
        /// (20 minus the nice level) and the raw rtprio; only for Limited.
        quint64 number = 0;
        /// What set the value; a None source for an Inherited one.
        Source source;
    };

    /**
     * One of the session-wide items: priority, nonewprivs, chroot, and the
     * login limit.
     *
     * @snippet sessionlimits.cpp setting
     */
    struct Setting {
        /// An int (priority, login limit), a bool (nonewprivs) or a QString
        /// (chroot); invalid when the module leaves it as inherited.
        QVariant value;
        /// What set the value; a None source where it is inherited.
        Source source;
    };

    /**
     * Why the module passes over a line.
     */
    enum IgnoreReason {
        InvalidLine, ///< neither four columns nor "<domain> -"
        BadRange, ///< a UID or GID range that does not parse
        UnknownItem, ///< an item the module does not know
        UnknownType, ///< a type other than "soft", "hard" and "-"
        BadValue, ///< a value that is not a number, or not 0 or 1
        LoginsOnlyDomain, ///< a "%" domain for an item other than maxlogins
        UnsupportedRange, ///< a "%" domain with a GID range
    };

    /**
     * A line that the module passes over.
     *
     * @snippet sessionlimits.cpp ignored
     */
    struct IgnoredLine {
        /// The file, as the module names it.
        QString file;
        /// The 1-based line number.
        int line = 0;
        /// The text of the line, without its line break.
        QString text;
        /// Why the module passes over it.
        IgnoreReason reason = InvalidLine;
        /// The translated reason, naming the offending column.
        QString reasonText;
    };

    /**
     * Works out what the module will set for @p user, reading the files now.
     *
     * The account's name, UID and primary group are taken from @p user; its
     * groups are looked up as the module does, by the name of each "@group"
     * line. The number of sessions already open is not counted: a login limit
     * is reported, and refuses the session only where it refuses every login.
     * Where the session is refused, each value is as the module leaves it
     * on that path (see refusalStage()).
     *
     * The files are read a line at a time, so that the memory taken is a
     * small multiple of the longest line; a file larger than 1 GiB, a device
     * that does not end within 1 MiB, or a read that fails half-way leaves
     * the answer not valid, since the module would read what this could not.
     *
     * @return the answer; it is not valid when @p user is null, when a
     *         file that the module (running as root) could read cannot be
     *         read by this process (also init's limits or fs.nr_open, which
     *         are read only where they are regular files), or when a file is
     *         read only in part
     */
    static SessionLimits forUser(const UserInfo &user, const Options &options = Options());

    /**
     * @return the rule set of the pam_limits module installed, from the
     *         version of Debian's package "libpam-modules"; where that is not
     *         known, the rules of the release the library was built on
     */
    static RuleSet installedRuleSet();

    /**
     * @return a translated name of @p ruleSet, such as "Linux-PAM 1.5.2 of
     *         Debian 12"
     */
    static QString ruleSetName(RuleSet ruleSet);

    /**
     * @return the names of the resource items that the module sets with
     *         setrlimit(), in the kernel's order: cpu, fsize, data, stack,
     *         core, rss, nproc, nofile, memlock, as, locks, sigpending,
     *         msgqueue, nice, rtprio, and rttime, which no line can name but
     *         which init's limits reset
     */
    static QStringList resourceItems();

    /**
     * The translated text of a resource item's @p value as an administrator
     * reads it: in the units that limits.conf gives @p item, where the
     * number is one of them exactly, and never through a double.
     *
     * | item | text |
     * |---|---|
     * | fsize, data, stack, core, rss, memlock, as | "1024 KB"; "1000 bytes" where not a whole number of KB |
     * | cpu | "10 Minutes"; "90 seconds" where not a whole number of minutes |
     * | msgqueue | "819200 bytes" |
     * | nice | the nice level, -20 to 19 ("-5"), not the kernel's 20 minus it; init's 0 is "20", no raising at all |
     * | rttime | "500000 µs" |
     * | nproc, nofile, locks, sigpending, rtprio, and any other | the number |
     *
     * An Unlimited value is "unlimited", an Inherited one "inherited", both
     * translated. Numbers are written without digit grouping, as the file
     * holds them.
     *
     * @snippet sessionlimits.cpp value text
     *
     * @param item the name of the resource item, one of resourceItems()
     * @param value its soft() or hard() value
     * @return the display text, in the language of the call
     */
    static QString valueText(const QString &item, const Value &value);

    /**
     * The translated text of a session-wide @p setting, as valueText() is
     * for a resource item: "priority" as its nice level ("5"),
     * "nonewprivs" as "Enabled" or "Disabled", "chroot" as its directory,
     * "maxlogins" and "maxsyslogins" as the number of sessions, or
     * "unlimited" for the -1 of no limit. An inherited setting (invalid
     * value) is "inherited".
     *
     * @param item "priority", "nonewprivs", "chroot", "maxlogins" or
     *        "maxsyslogins": the item of priority(), noNewPrivs(),
     *        chroot() or loginLimit() (loginsCountedPerUser() tells
     *        which of the last two)
     * @param setting its value
     * @return the display text, in the language of the call
     */
    static QString settingText(const QString &item, const Setting &setting);

    /// Creates an answer that is not valid.
    SessionLimits();
    /// Shares the answer of @p other; nothing is copied.
    SessionLimits(const SessionLimits &other);
    /// Takes the answer of @p other, which may then only be assigned to or destroyed.
    SessionLimits(SessionLimits &&other) noexcept;
    /// Shares the answer of @p other. @return this object
    SessionLimits &operator=(const SessionLimits &other);
    /// Takes the answer of @p other, which may then only be assigned to or
    /// destroyed. @return this object
    SessionLimits &operator=(SessionLimits &&other) noexcept;
    /// Drops this object's share of the answer.
    ~SessionLimits();

    /// @return @c true when the answer could be worked out
    bool isValid() const;

    /// @return the translated reason why the answer is not valid
    QString errorString() const;

    /// @return the rule set the answer follows
    RuleSet ruleSet() const;

    /// @return the name of the account the answer is for, as UserInfo::name() has it
    QString userName() const;

    /// @return the UID of the account the answer is for
    unsigned int uid() const;

    /**
     * @return the soft value of @p item (one of resourceItems()), as the
     *         module hands it to setrlimit(); Inherited for an unknown item
     */
    Value soft(const QString &item) const;

    /// @return the hard value of @p item, as soft() does for the soft one
    Value hard(const QString &item) const;

    /// @return the process priority (nice level) set with setpriority()
    Setting priority() const;

    /// @return whether prctl(PR_SET_NO_NEW_PRIVS) is called: the bool
    ///         @c true where the last nonewprivs line for the account says 1;
    ///         invalid (inherited) otherwise, since no other value clears
    ///         the flag
    Setting noNewPrivs() const;

    /// @return the directory the session is shut in with chroot(), where the
    ///         module has Debian's "chroot" item; invalid for a refused
    ///         session, which the module never shuts in (refusalReason()
    ///         names a directory that cannot be entered)
    Setting chroot() const;

    /// @return the login limit that the module holds the session to
    ///         (maxlogins or maxsyslogins; 0 refuses every session); invalid
    ///         where it holds it to none: for UID 0, whose logins it never
    ///         counts, and for "-1", "unlimited" or any negative value
    Setting loginLimit() const;

    /// @return @c true when the login limit counts the account's own
    ///         sessions (maxlogins), @c false when it counts every session
    ///         of the system (maxsyslogins)
    bool loginsCountedPerUser() const;

    /// @return @c false when the module refuses the session
    bool isSessionAllowed() const;

    /// @return the translated reason for a refusal, empty when the session
    ///         is allowed
    QString refusalReason() const;

    /**
     * @return the "<domain> -" line that made the module stop reading and
     *         set nothing, while the session goes on; a None source otherwise
     */
    Source stopLine() const;

    /// @return the configuration files read, in the module's order (not a
    ///         directory named like a drop-in, which has no line to read)
    QStringList filesRead() const;

    /// @return the lines passed over, in reading order: the first 1000
    ///         of them (ignoredLineCount() counts them all)
    QList<IgnoredLine> ignoredLines() const;

    /**
     * How far the module gets with a session that it refuses.
     */
    enum RefusalStage {
        NotRefused, ///< the session is allowed
        /// refused before anything is set (a file that cannot be opened):
        /// every value is Inherited and every setting invalid
        RefusedBeforeSetting,
        /// refused after the limits, the priority and nonewprivs are set
        /// (a login limit of 0, a chroot directory that cannot be entered):
        /// they are as soft(), hard(), priority() and noNewPrivs() say, but
        /// the session is not shut in a chroot
        RefusedAfterSetting,
    };

    /// @return how far the module gets before it refuses the session
    RefusalStage refusalStage() const;

    /**
     * @return @c true where the module lowers the soft value of @p item to
     *         the hard one before setrlimit(): a soft value above the hard
     *         one (soft() then gives the hard number and still names the
     *         line that set the soft one), or an inherited soft value where a
     *         line sets the hard one (soft() is then Inherited: the session
     *         gets the lower of its own soft value and the new hard one,
     *         whatever the soft value of the calling process; where
     *         Options::inheritedLimits gives the item, soft() is exact)
     */
    bool isSoftLowered(const QString &item) const;

    /// @return how many lines are passed over, also those beyond the ones
    ///         ignoredLines() lists
    int ignoredLineCount() const;

    /**
     * @return the bytes of @p text, a file name, chroot directory or line
     *         text of an answer. Such texts are the bytes read as UTF-8,
     *         where each byte that is not part of a UTF-8 character stands as
     *         U+DC80 plus its value (a lone surrogate, which no UTF-8 text
     *         holds): different names stay different, and this gives their
     *         bytes back, as the module opens and compares them.
     */
    static QByteArray localBytes(const QString &text);

    /// @return @p bytes as text, as the answers spell a name (see
    ///         localBytes(), which gives them back)
    static QString fromLocalBytes(const QByteArray &bytes);

private:
    QSharedDataPointer<SessionLimitsPrivate> d;
};

#endif
