/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/sessionlimits.h>
#include <KelmoUsersQt/userinfo.h>

#include "ldapdirectory.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Every row opens a session with the system's own pam_limits.so (through
// pamlimitsprobe, which keeps anything from really changing) and asks
// SessionLimits about the same account, files and options: the two must
// agree on every value the module hands to the kernel and on the verdict.
// The rows say what they are about; they need no expected values, since
// the module is the expectation, on Debian 12 and on Debian 13 alike.

namespace
{
// What getrlimit() answers the module, and SessionLimits is told the
// session starts from: different from init's limits of the fixture and
// from the module's built-in values, so that each source shows.
const quint64 unlimited = SessionLimits::Infinity;
using Limits = QList<QPair<QString, QPair<quint64, quint64>>>;
// Values are in the kernel's units, so stack is in bytes while a limits line gives it in KiB. The
// gaps between soft and hard matter to the rows: "* soft nofile 9000" has to lie above the hard
// 8192, and "* hard nofile 50" below the soft 2048, or the cut from soft to hard would not happen.
// optionsFor() and agreesWithTheModule() both read this list, so SessionLimits and the probe start
// from the same numbers.
const Limits startLimits = {
    {QStringLiteral("cpu"), {unlimited, unlimited}},
    {QStringLiteral("fsize"), {1073741824, unlimited}},
    {QStringLiteral("data"), {unlimited, unlimited}},
    {QStringLiteral("stack"), {4194304, 67108864}},
    {QStringLiteral("core"), {0, 1048576}},
    {QStringLiteral("rss"), {unlimited, unlimited}},
    {QStringLiteral("nproc"), {31000, 31000}},
    {QStringLiteral("nofile"), {2048, 8192}},
    {QStringLiteral("memlock"), {8388608, 8388608}},
    {QStringLiteral("as"), {unlimited, unlimited}},
    {QStringLiteral("locks"), {5000, unlimited}},
    {QStringLiteral("sigpending"), {31000, 31000}},
    {QStringLiteral("msgqueue"), {409600, 409600}},
    {QStringLiteral("nice"), {0, 5}},
    {QStringLiteral("rtprio"), {0, 3}},
    {QStringLiteral("rttime"), {200000, unlimited}},
};
// What getpriority() answers: not 0, so that a line setting 0 shows.
const int startPriority = 4;

// Sessions already open for the measurements of a login limit: more than
// any limit of the table.
const int manySessions = 1000;

// Matched against the option number in the probe's "prctl" events; it is the value of
// PR_SET_NO_NEW_PRIVS in Linux's prctl interface.
const int prSetNoNewPrivs = 38;

// The inverse of parseLimit(). It writes the limits on the probe's command line as well as the
// text that is compared, so both spellings have to stay in step.
QString limitText(quint64 value)
{
    // SessionLimits::Infinity is the one value written as a word; the number just below it still
    // prints in digits, which keeps the rows about overflow exact.
    return value == unlimited ? QStringLiteral("unlimited") : QString::number(value);
}

// A file of limits.d: an ordinary one, a symbolic link, or a directory.
struct DropIn {
    // applySetup() creates a different kind of directory entry for each of these. Unreadable is a
    // file written first and then given mode 0; Latin1Name is a file whose name reaches the disk
    // as raw Latin-1 bytes.
    enum Kind { File, Link, Directory, Unreadable, Latin1Name };
    Kind kind = File;
    // Relative to limits.d, and it may hold a slash, as "sub/y.conf" does in the row about
    // subdirectories.
    QString name;
    // Both a text and a target go through expand(), so "@ROOT@" works in either; a directory
    // leaves this empty.
    QByteArray content; // the text of a file, the target of a link
};

enum class Proc {
    Full, // every item of init, as the kernel prints them
    Partial, // some items missing, a small nofile, nr_open not a number
    Missing, // neither /proc/1/limits nor nr_open
};

// One row of the table. The methods return *this, so a row is written as one chain starting at
// conf(); the temporary lives until the end of the statement, by when addRow()'s stream operator
// has taken the value. A new field needs a default that leaves the existing rows as they are.
struct Setup {
    QByteArray limitsConf;
    QList<DropIn> dropIns;
    QString user = QStringLiteral("alice");
    QByteArray passwd; // empty: data/limits/differential/passwd
    // In the module's own spelling. optionsFor() and runTool() translate set_all, utmp_early,
    // noaudit and conf=; any other argument would reach the module alone and make the comparison
    // uneven.
    QStringList moduleArguments;
    // A null array writes nothing and leaves the file of an earlier row in place, since init()
    // does not clear the test's directory. A row about an absent file therefore names another one,
    // such as missing.conf.
    QByteArray privateConf; // written to @ROOT@/private.conf for "conf="
    Proc proc = Proc::Full;
    // Applied after limits.conf is written, so the text is there but cannot be read by ordinary
    // permission.
    bool limitsConfUnreadable = false;

    // Replaces the account, which must exist in the passwd text of the row or, in the directory
    // build, in the directory.
    Setup &as(const QString &name)
    {
        user = name;
        return *this;
    }
    // Appends, so a row may have several drop-ins. They are created in the order of the calls,
    // which a row can make differ from the order of their names: "9-b.conf" is laid out before
    // "10-a.conf".
    Setup &dropIn(const QString &name, const QByteArray &text)
    {
        dropIns.append({DropIn::File, name, text});
        return *this;
    }
    // The target is stored in the link as given and need not exist. A relative one is resolved
    // from limits.d, so a link named 20-loop.conf with the target "20-loop.conf" points at itself.
    Setup &link(const QString &name, const QByteArray &target)
    {
        dropIns.append({DropIn::Link, name, target});
        return *this;
    }
    Setup &directory(const QString &name)
    {
        dropIns.append({DropIn::Directory, name, QByteArray()});
        return *this;
    }
    // A name in Latin-1, not UTF-8, as an old editor may have left it.
    Setup &latin1Named(const QString &name, const QByteArray &text)
    {
        dropIns.append({DropIn::Latin1Name, name, text});
        return *this;
    }
    Setup &unreadable(const QString &name, const QByteArray &text)
    {
        dropIns.append({DropIn::Unreadable, name, text});
        return *this;
    }
    // Replaces the whole passwd file, not one entry. A row that still needs the usual accounts has
    // to add its own line to the text of the fixture, as the row about erin does.
    Setup &accounts(const QByteArray &text)
    {
        passwd = text;
        return *this;
    }
    // Replaces the list, so all the arguments of a row belong in one call. "debug" is not needed
    // here, as runModule() adds it.
    Setup &args(const QStringList &arguments)
    {
        moduleArguments = arguments;
        return *this;
    }
    Setup &privateFile(const QByteArray &text)
    {
        privateConf = text;
        return *this;
    }
    Setup &init(Proc kind)
    {
        proc = kind;
        return *this;
    }
    Setup &mainUnreadable()
    {
        limitsConfUnreadable = true;
        return *this;
    }
};

// Starts the chain of a row. What the chain does not change stays at the defaults: the account
// alice, the full proc directory, no drop-ins and no module arguments.
Setup conf(const QByteArray &limitsConf)
{
    Setup setup;
    setup.limitsConf = limitsConf;
    return setup;
}

#ifdef KELMO_DIFFERENTIAL_OVER_DIRECTORY
// The same comparison beside a real directory (sssd after the files): the
// module and SessionLimits both learn the groups of an account through
// the name service. duser7 is in dgroup3 ... dgroup7, dbig, dusers (its
// primary group), and in the local g1.
const char groupFile[] = "limits/differential/directory-group";

// The whole table in the directory build. The rows mix groups of the directory with those of the
// local group file, so that a lookup which asks one source and stops there gives a different
// answer from the module.
void addDirectoryRows()
{
    // The limits texts below spell this account out as duser7, so user(7) has to return that name
    // for "the account's own line" to match it.
    const QString user = LdapDirectory::user(7);
    QTest::addRow("a directory group of a directory account") << conf("@dgroup5 - nofile 501\n").as(user);
    QTest::addRow("a directory group the account is not in") << conf("@dgroup1 - nofile 501\n").as(user);
    QTest::addRow("the later of two directory groups") << conf("@dgroup7 - nofile 507\n@dgroup3 - nofile 503\n").as(user);
    QTest::addRow("the directory account's primary group") << conf("@dusers - nproc 77\n").as(user);
    QTest::addRow("a large directory group") << conf("@dbig soft nofile 1500\n").as(user);
    QTest::addRow("local groups listing a directory account") << conf("@g1 - nofile 301\n@dev - nofile 302\n").as(user);
    QTest::addRow("a local and a directory group") << conf("@g1 - core 11\n@dgroup4 - core 12\n").as(user);
    QTest::addRow("the exact GID form of a directory group") << conf("@:200005 - nofile 55\n").as(user);
    // The module holds a GID range against the primary GID alone, while the exact form "@:GID"
    // above also matches a supplementary group. That is why this range covers the primary group
    // and not one of dgroup3 to dgroup7.
    QTest::addRow("a GID range over the directory primary GID") << conf("@200000:200001 - nofile 66\n").as(user);
    QTest::addRow("a UID range of directory accounts") << conf("@dgroup5 - nofile 78\n100001:100010 - nofile 77\n").as(user);
    // The account's line wins by its kind, not by coming second: nofile is 20, and would be 20
    // with the two lines swapped.
    QTest::addRow("the account's own line over its directory groups") << conf("@dgroup5 - nofile 10\nduser7 - nofile 20\n").as(user);
    QTest::addRow("a directory group's stop line") << conf("* - nofile 100\n@dgroup6 -\n* - nproc 50\n").as(user);
    // addRow() takes its name as a printf format, so a percent sign is doubled there. The text
    // given to conf() is no format and has a single one.
    QTest::addRow("%%group maxlogins of a directory group") << conf("%dgroup5 - maxlogins 0\n").as(user);
    QTest::addRow("a local account in a directory group") << conf("@dmixed - nofile 42\n@dgroup1 - nproc 42\n").as(QStringLiteral("alice"));
    // Here the account is local but its primary GID, 210001, is not in the local group file's
    // care: the name has to be found through the name service before "@dmixed" can match.
    QTest::addRow("a local account whose primary group is in the directory")
        << conf("@dmixed - nofile 43\n")
               .as(QStringLiteral("erin"))
               .accounts(testData(QStringLiteral("limits/differential/passwd")) + "erin:x:1004:210001:Erin:/home/erin:/bin/sh\n");
}
#else
// The build has one of the two definitions of groupFile, and applySetup() reads whichever it is,
// so it needs no condition of its own.
const char groupFile[] = "limits/differential/group";
#endif

// The module's complaint for each reason to pass over a line, as it logs
// it with "debug" (the "%" domain of a line for another item only then).
const QList<QPair<SessionLimits::IgnoreReason, QString>> complaintTexts = {
    {SessionLimits::InvalidLine, QStringLiteral("invalid line")},
    {SessionLimits::BadRange, QStringLiteral("invalid uid range")},
    {SessionLimits::UnknownItem, QStringLiteral("unknown limit item")},
    {SessionLimits::UnknownType, QStringLiteral("unknown limit type")},
    {SessionLimits::BadValue, QStringLiteral("wrong limit value")},
    {SessionLimits::LoginsOnlyDomain, QStringLiteral("domain valid for maxlogins type only")},
    {SessionLimits::UnsupportedRange, QStringLiteral("range unsupported for %group matching")},
};

// A reason that is not in the table gives a null string. No complaint of the module is empty, so a
// newly added reason without its text shows as a difference in compare() and does not pass
// unnoticed.
QString complaintOf(SessionLimits::IgnoreReason reason)
{
    for (const auto &complaint : complaintTexts) {
        if (complaint.first == reason) {
            return complaint.second;
        }
    }
    return QString();
}

// What the probe saw the module do.
struct ModuleRun {
    // Stays -1 when the probe failed or printed no result line, which compare() tells apart from
    // 0, the module's success, and from its error codes.
    int result = -1;
    QString resultText;
    // By item name, soft then hard. A second call for the same item replaces the first, as it
    // would in the kernel; an item with no entry was left alone.
    QHash<QString, QPair<quint64, quint64>> setrlimit;
    bool prioritySet = false;
    int priority = 0;
    bool noNewPrivs = false;
    QString chdirPath; // the first chdir(), which names the chroot directory
    bool chrooted = false; // a chroot() that succeeded: the session is shut in
    // Set by any "logins" event, that is, when the module went to count open sessions, whatever
    // the count came to.
    bool loginsCounted = false;
    QStringList logs;
    // The probe's output as it came, added to the failure messages and written out by
    // keepTranscript().
    QString transcript;

    bool reachedSetup() const
    {
        // setup_limits() always calls setpriority(), and nothing else does.
        return prioritySet;
    }
    // The module's complaints about lines, in the order it made them.
    QStringList complaints() const
    {
        // Goes by log line first and by table second, which keeps the order in which the module
        // read the lines, the order of SessionLimits::ignoredLines() too. Log lines with none of
        // the texts, such as those that "debug" adds about other things, drop out.
        QStringList found;
        for (const QString &line : logs) {
            for (const auto &complaint : complaintTexts) {
                if (line.contains(complaint.second)) {
                    found.append(complaint.second);
                }
            }
        }
        return found;
    }
    // Looks for a part of a line, so the module may put other words before or after the text.
    bool logged(const QString &text) const
    {
        for (const QString &line : logs) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }
};

// Undoes limitText(). Text that is no number gives 0, which is also a valid limit, so the probe
// must write either digits or the word.
quint64 parseLimit(const QString &text)
{
    return text == QLatin1String("unlimited") ? unlimited : text.toULongLong();
}

// Undoes the escaping that keeps a path or a log message on one line of the probe's output. For
// example, the five characters a\x0d become "a" and a carriage return, and two backslashes become
// one.
QString unescape(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text.at(i) != QLatin1Char('\\') || i + 1 >= text.size()) {
            result.append(text.at(i));
            continue;
        }
        const QChar next = text.at(++i);
        if (next == QLatin1Char('n')) {
            result.append(QLatin1Char('\n'));
        } else if (next == QLatin1Char('r')) {
            result.append(QLatin1Char('\r'));
        } else if (next == QLatin1Char('t')) {
            result.append(QLatin1Char('\t'));
        } else if (next == QLatin1Char('x') && i + 2 < text.size()) {
            // At this point i is on the "x", so the two digits are at i + 1 and i + 2 and the
            // loop's own step moves past the second. The number becomes one character from U+0000
            // to U+00FF, so "\xe9" gives a single character.
            result.append(QChar(ushort(text.mid(i + 1, 2).toUInt(nullptr, 16))));
            i += 2;
        } else {
            result.append(next);
        }
    }
    return result;
}

// Turns the probe's lines, an event name and its words, into a ModuleRun. Lines with an unknown
// event or a wrong number of words are passed over but stay in the transcript, so a change in the
// probe's format appears as missing values in compare().
ModuleRun parseProbeOutput(const QString &output)
{
    ModuleRun run;
    run.transcript = output;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString &event = words.constFirst();
        if (event == QLatin1String("setrlimit") && words.size() == 4) {
            // "setrlimit nofile 100 200" is stored as nofile with the soft value 100 and the hard
            // value 200.
            run.setrlimit.insert(words.at(1), {parseLimit(words.at(2)), parseLimit(words.at(3))});
        } else if (event == QLatin1String("setpriority") && words.size() == 2) {
            run.prioritySet = true;
            run.priority = words.at(1).toInt();
        } else if (event == QLatin1String("prctl") && words.size() == 3) {
            // Once set it stays set, as the kernel's flag does: a later prctl() for something else
            // must not clear it.
            run.noNewPrivs = run.noNewPrivs || (words.at(1).toInt() == prSetNoNewPrivs && words.at(2) == QLatin1String("1"));
        } else if (event == QLatin1String("chdir") && words.size() >= 3 && run.chdirPath.isNull()) {
            // Taken from the line and not from words, because a path may contain spaces: with
            // "chdir ok /tmp/with space" the section from field 2 on is the whole path, where
            // words.at(2) would end at "/tmp/with".
            run.chdirPath = unescape(line.section(QLatin1Char(' '), 2));
        } else if (event == QLatin1String("chroot") && words.size() >= 3) {
            // A failed chroot() is reported too, so the second word decides; only "ok" counts.
            run.chrooted = run.chrooted || words.at(1) == QLatin1String("ok");
        } else if (event == QLatin1String("logins")) {
            run.loginsCounted = true;
        } else if (event == QLatin1String("log")) {
            // The second word of a log line is skipped and the rest is the message, spaces
            // included.
            run.logs.append(unescape(line.section(QLatin1Char(' '), 2)));
        } else if (event == QLatin1String("result") && words.size() >= 2) {
            run.result = words.at(1).toInt();
            run.resultText = line.section(QLatin1Char(' '), 2);
        }
    }
    return run;
}

// With KELMO_PAMLIMITS_TRANSCRIPTS=DIR, what the module did in each row
// goes to DIR/<row>.txt, to compare the modules of two platforms.
void keepTranscript(const ModuleRun &run)
{
    // An unset variable and an empty one both mean that nothing is kept.
    const QString directory = qEnvironmentVariable("KELMO_PAMLIMITS_TRANSCRIPTS");
    if (directory.isEmpty()) {
        return;
    }
    QString name = QString::fromUtf8(QTest::currentDataTag());
    // A slash in a row's name would otherwise be taken for a directory. The directory itself must
    // exist already: a file that cannot be opened is skipped, and the row does not fail for it.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFile file(directory + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(run.transcript.toUtf8());
    }
}

// The line that stands for one item in a comparison: "nofile 1024 4096".
QString describeItem(const QString &item, quint64 soft, quint64 hard)
{
    // Both sides of a comparison are written by this one function, so two lines differ where the
    // values differ and not through their format.
    return QStringLiteral("%1 %2 %3").arg(item, limitText(soft), limitText(hard));
}

// A soft value that the module lowers to the hard one where above.
quint64 effectiveSoft(const SessionLimits::Value &value, bool lowered, quint64 inherited, quint64 hard)
{
    // Only an inherited soft value is cut here. With 2048 inherited and "* hard nofile 50", the
    // result is 50. A soft value that a line set is taken as SessionLimits reports it, so if the
    // cut is missing there, the comparison shows it.
    if (value.state == SessionLimits::Value::Inherited && lowered) {
        return qMin(inherited, hard);
    }
    return value.state == SessionLimits::Value::Inherited ? inherited : value.state == SessionLimits::Value::Unlimited ? unlimited : value.number;
}

quint64 effective(const SessionLimits::Value &value, quint64 inherited)
{
    // There is no default label, so a compiler can warn when a state is added to Value. Limited is
    // the one state that has a number of its own.
    switch (value.state) {
    case SessionLimits::Value::Inherited:
        return inherited;
    case SessionLimits::Value::Unlimited:
        return unlimited;
    case SessionLimits::Value::Limited:
        break;
    }
    return value.number;
}

// The process a session starts from: its limits, by item, and its priority.
struct Start {
    // This list also decides which items are compared and in which order, since both answerOf()
    // functions and compare() go through it.
    Limits limits;
    int priority = 0;
};

// What this process itself has, which kelmo-limits inherits and takes as
// the limits a session starts from.
Start ownStart()
{
    // The position of a name in resourceItems() is used as the RLIMIT_ number for getrlimit(), so
    // that list has to follow the kernel's numbering, with cpu at 0. Programs started through
    // QProcess inherit these limits and this priority, which is why they can be read here for
    // kelmo-limits.
    Start start;
    const QStringList items = SessionLimits::resourceItems();
    for (int i = 0; i < items.size(); ++i) {
        struct rlimit limit;
        if (::getrlimit(i, &limit) != 0) {
            // A list with a wrong or surplus item would make the later comparison meaningless, so
            // the whole test program ends here.
            qFatal("getrlimit(%d) failed", i);
        }
        start.limits.append({items.at(i), {quint64(limit.rlim_cur), quint64(limit.rlim_max)}});
    }
    errno = 0;
    start.priority = ::getpriority(PRIO_PROCESS, 0);
    return start;
}

// An answer of SessionLimits or of kelmo-limits in the module's terms: each
// item as the session has it afterwards, the inherited value where nothing
// set it.
struct Answer {
    // Not empty means that the other fields may be at their defaults or incomplete; compare()
    // looks at this before it looks at them.
    QString error; // why there is no answer
    bool allowed = true;
    QString reason;
    bool stopped = false;
    QStringList items; // "nofile 1024 4096", in the kernel's order
    int priority = 0;
    bool noNewPrivs = false;
    bool noNewPrivsCleared = false; // a nonewprivs of false, which no value of the module gives
    QString chroot;
    bool hasLoginLimit = false;
    // Meaningful where hasLoginLimit is true; -1 otherwise.
    int loginLimit = -1;
    // Whether the limits, priority and nonewprivs are set: for an allowed
    // session, and for one refused after setup_limits() set them.
    bool limitsSet = true;
    QStringList itemsSet; // the items the answer has the module call setrlimit() for; SessionLimits only
    bool perUser = true;
    // compare() takes its first word to find out whether the limit came from a "%" line.
    QString loginLine; // the text of the line that set the login limit
    unsigned int uid = 0;
    QStringList ignored; // why each line was passed over, in reading order; SessionLimits only
    // False for the JSON of kelmo-limits, which makes compare() leave out the passed-over lines;
    // an empty list would otherwise claim that there were none.
    bool knowsIgnored = false;
};


QString describeItem(const QString &item, quint64 soft, quint64 hard);

Answer answerOf(const SessionLimits &limits, const Start &start)
{
    // Puts the C++ answer into the same terms as the probe's events: SessionLimits reports what
    // the lines set, and the gaps are filled from the start values, since a process keeps what no
    // call changes.
    Answer answer;
    if (!limits.isValid()) {
        answer.error = limits.errorString();
        return answer;
    }
    answer.allowed = limits.isSessionAllowed();
    answer.reason = limits.refusalReason();
    answer.stopped = limits.stopLine().kind == SessionLimits::Source::Line;
    // A stopped session is allowed and yet has nothing set, so the stage of a refusal is not
    // enough to tell; both conditions are needed.
    answer.limitsSet = limits.refusalStage() != SessionLimits::RefusedBeforeSetting && !answer.stopped;
    for (const auto &limit : start.limits) {
        const SessionLimits::Value soft = limits.soft(limit.first);
        const SessionLimits::Value hard = limits.hard(limit.first);
        const bool lowered = limits.isSoftLowered(limit.first);
        // The hard value has to be known first, because an inherited soft value may be cut to it.
        // For nofile starting at 2048 and 8192, "* hard nofile 50" gives 50 here and then "nofile
        // 50 50".
        const quint64 hardValue = effective(hard, limit.second.second);
        answer.items.append(describeItem(limit.first, effectiveSoft(soft, lowered, limit.second.first, hardValue), hardValue));
        // One part is enough, as setrlimit() takes soft and hard together. A lowered soft value
        // counts as well, even if neither part has a line.
        if (soft.state != SessionLimits::Value::Inherited || hard.state != SessionLimits::Value::Inherited || lowered) {
            answer.itemsSet.append(limit.first);
        }
    }
    // An invalid variant means that no line set a priority. It must not be read as 0, which is a
    // priority a line can set.
    answer.priority = limits.priority().value.isValid() ? limits.priority().value.toInt() : start.priority;
    answer.noNewPrivs = limits.noNewPrivs().value.isValid() && limits.noNewPrivs().value.toBool();
    // Kept apart from "not set": noNewPrivs is false in both cases, and compare() accepts only the
    // latter.
    answer.noNewPrivsCleared = limits.noNewPrivs().value.isValid() && !limits.noNewPrivs().value.toBool();
    answer.chroot = limits.chroot().value.isValid() ? limits.chroot().value.toString() : QString();
    answer.hasLoginLimit = limits.loginLimit().value.isValid();
    answer.loginLimit = limits.loginLimit().value.isValid() ? limits.loginLimit().value.toInt() : -1;
    answer.perUser = limits.loginsCountedPerUser();
    answer.loginLine = limits.loginLimit().source.text;
    answer.uid = limits.uid();
    const QList<SessionLimits::IgnoredLine> ignored = limits.ignoredLines();
    for (const SessionLimits::IgnoredLine &line : ignored) {
        answer.ignored.append(complaintOf(line.reason));
    }
    answer.knowsIgnored = true;
    return answer;
}

// The text of line @p line of @p file, for a "FILE:LINE" of kelmo-limits.
QString lineAt(const QString &fileAndLine)
{
    // The last colon, since the path in front of it may contain some too. Text with no colon, such
    // as the empty string for a login limit that no line set, returns a null string before the
    // file is opened.
    const int colon = fileAndLine.lastIndexOf(QLatin1Char(':'));
    QFile file(fileAndLine.left(colon));
    if (colon < 0 || !file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    const int number = fileAndLine.mid(colon + 1).toInt();
    // Line numbers start at 1 and the list at 0, so "limits.conf:2" is lines.at(1). A number
    // outside the file gives a null string.
    return number >= 1 && number <= lines.size() ? QString::fromUtf8(lines.at(number - 1)) : QString();
}

// A limit of kelmo-limits's JSON, read from the text: a JSON reader would
// hold a number as a double, and lose the last digits of a 64-bit one.
quint64 jsonLimit(const QString &json, const QString &item, const QString &part, quint64 inherited, bool *ok)
{
    // [^}]* keeps the search inside the braces of the item, so a part missing there is not taken
    // from the next one. This holds as long as the item's object has no object nested in it. In
    // "nofile": {"soft": null, "hard": 400}, the part "hard" captures 400.
    const QRegularExpression pattern(QStringLiteral("\"%1\"\\s*:\\s*\\{[^}]*\"%2\"\\s*:\\s*(null|\"unlimited\"|[0-9]+)").arg(item, part));
    const QRegularExpressionMatch match = pattern.match(json);
    if (!match.hasMatch()) {
        *ok = false;
        // ok is set to false and never back to true. The caller starts with true and looks once
        // after the loop, so one missing value among all the items is enough to be noticed.
        return 0;
    }
    const QString value = match.captured(1);
    if (value == QLatin1String("null")) {
        return inherited;
    }
    // Digits are read in full 64 bits: 307445734561825859 minutes of cpu are 18446744073709551540
    // seconds, which a double would round up to 2 to the power of 64.
    return value == QLatin1String("\"unlimited\"") ? unlimited : value.toULongLong();
}

bool jsonSoftLowered(const QString &json, const QString &item)
{
    // Looks within the braces of the item, as jsonLimit() does. Where "softLowered" is absent or
    // false the answer is false.
    const QRegularExpression pattern(QStringLiteral("\"%1\"\\s*:\\s*\\{[^}]*\"softLowered\"\\s*:\\s*true").arg(item));
    return pattern.match(json).hasMatch();
}

Answer answerOf(const QByteArray &output, const Start &start)
{
    Answer answer;
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(output, &parseError).object();
    // Empty output ends here as well, which is how a failed run of kelmo-limits, for which
    // runTool() returns nothing, becomes an error of the row.
    if (parseError.error != QJsonParseError::NoError || root.isEmpty()) {
        answer.error = QStringLiteral("not JSON: ") + parseError.errorString() + QLatin1Char('\n') + QString::fromUtf8(output);
        return answer;
    }
    const QString text = QString::fromUtf8(output);
    const QJsonObject session = root.value(QStringLiteral("session")).toObject();
    answer.allowed = session.value(QStringLiteral("allowed")).toBool();
    answer.reason = session.value(QStringLiteral("reason")).toString();
    answer.limitsSet = session.value(QStringLiteral("limitsSet")).toBool();
    // An absent key is Undefined in Qt's JSON and not null, so it would count as stopped. The tool
    // has to write an explicit null where no stop line applied; the login limit below is read in
    // the same way.
    answer.stopped = !root.value(QStringLiteral("stoppedAt")).isNull();
    bool ok = true;
    for (const auto &limit : start.limits) {
        const quint64 hard = jsonLimit(text, limit.first, QStringLiteral("hard"), limit.second.second, &ok);
        quint64 soft = jsonLimit(text, limit.first, QStringLiteral("soft"), limit.second.first, &ok);
        // With 0 as the inherited value, jsonLimit() returns 0 for null, which here means an
        // inherited soft value that was lowered. A soft value that is really 0 also passes the
        // test, but being lowered to 0 means the hard value is 0, and the smaller of the two is 0
        // again.
        if (jsonSoftLowered(text, limit.first) && jsonLimit(text, limit.first, QStringLiteral("soft"), 0, &ok) == 0) {
            soft = qMin(limit.second.first, hard);
        }
        answer.items.append(describeItem(limit.first, soft, hard));
    }
    if (!ok) {
        answer.error = QStringLiteral("no soft and hard value of every item:\n") + text;
    }
    const QJsonValue priority = root.value(QStringLiteral("priority"));
    // null means that no line set a priority, so the one of this process is used, which the probe
    // was told as well.
    answer.priority = priority.isNull() ? start.priority : priority.toInt();
    answer.noNewPrivs = root.value(QStringLiteral("nonewprivs")).toBool(false);
    // null is no bool, so "not set" does not count as cleared; an explicit false does.
    answer.noNewPrivsCleared = root.value(QStringLiteral("nonewprivs")).isBool() && !answer.noNewPrivs;
    answer.chroot = root.value(QStringLiteral("chroot")).toString();
    const QJsonObject logins = root.value(QStringLiteral("logins")).toObject();
    const QJsonValue loginLimit = logins.value(QStringLiteral("limit"));
    answer.hasLoginLimit = !loginLimit.isNull();
    answer.loginLimit = loginLimit.isNull() ? -1 : loginLimit.toInt();
    answer.perUser = logins.value(QStringLiteral("perUser")).toBool();
    answer.loginLine = lineAt(logins.value(QStringLiteral("from")).toString());
    // Through a double, because toInt() falls back to 0 for numbers above the range of int, and
    // UIDs go up to 32 bits without a sign. A double holds all of those exactly.
    answer.uid = uint(root.value(QStringLiteral("uid")).toDouble());
    return answer;
}
}

// Needed to keep a Setup in a QVariant, as addColumn() and QFETCH do. The macro specialises a
// template of Qt at global scope, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class SessionLimitsDifferentialTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each row and not only once per function, so each row begins with
    // the fixture's files as reset() leaves them.
    void init();
    void cleanupTestCase();

    void installedRuleSetIsThisPlatformsModule();
    void agreesWithTheModule_data();
    void agreesWithTheModule();

private:
    QString procDirectory(Proc proc) const;
    QString expand(const QByteArray &text) const;
    bool applySetup(const Setup &setup);
    QStringList moduleArguments(const Setup &setup) const;
    // The session counts are those of the account itself and of the others; at 0 and 0 a login
    // limit above 0 is counted but not reached.
    ModuleRun runModule(const Setup &setup, const Start &start, int ownSessions = 0, int otherSessions = 0) const;
    SessionLimits::Options optionsFor(const Setup &setup) const;
    QByteArray runTool(const Setup &setup) const;
    void compare(const QString &who, const Answer &answer, const Setup &setup, const Start &start);

    // Lowercase, since the module folds the case of a chroot path.
    QString m_root;
};

void SessionLimitsDifferentialTest::initTestCase()
{
#ifdef KELMO_DIFFERENTIAL_OVER_DIRECTORY
    KELMO_REQUIRE_LDAP_DIRECTORY();
#else
    KELMO_REQUIRE_FIXTURE();
#endif
    // The probe's path is fixed when the test is built. Checking it here gives one clear failure
    // in place of one for each row.
    QVERIFY2(QFile::exists(QStringLiteral(KELMO_PAMLIMITSPROBE)), KELMO_PAMLIMITSPROBE);
    m_root = QStringLiteral("/tmp/kelmo-sessionlimits-%1").arg(QCoreApplication::applicationPid());
    // A run that was killed may have left a directory behind, and process numbers come round
    // again.
    QDir(m_root).removeRecursively();
    // The two directories that the chroot rows enter. The names missing, missing-jail,
    // missing.conf and no-proc below the root must stay uncreated, since rows depend on their
    // absence.
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/jail")));
    QVERIFY(QDir().mkpath(m_root + QStringLiteral("/with space")));
}

void SessionLimitsDifferentialTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void SessionLimitsDifferentialTest::cleanupTestCase()
{
    // If initTestCase() ended before it set the path, QDir of an empty string would be the current
    // directory, and that would be removed with all it contains.
    if (!m_root.isEmpty()) {
        QDir(m_root).removeRecursively();
    }
    SystemFixture::reset();
}

QString SessionLimitsDifferentialTest::procDirectory(Proc proc) const
{
    switch (proc) {
    case Proc::Full:
        return QStringLiteral(KELMO_DIFFERENTIAL_DATA "/proc-full");
    case Proc::Partial:
        return QStringLiteral(KELMO_DIFFERENTIAL_DATA "/proc-partial");
    case Proc::Missing:
        break;
    }
    // Nothing creates this directory, so neither the limits of init nor nr_open can be read below
    // it.
    return m_root + QStringLiteral("/no-proc");
}

// "@ROOT@" in a row stands for the test's own directory.
QString SessionLimitsDifferentialTest::expand(const QByteArray &text) const
{
    // The bytes pass through a QString and back, so a row's text has to be valid UTF-8; other
    // bytes would reach the file changed.
    return QString::fromUtf8(text).replace(QStringLiteral("@ROOT@"), m_root);
}

// Lays out the files of a row; the module, SessionLimits and kelmo-limits then read the same ones.
// It returns false at the first step that fails, and the row fails with it, because a comparison
// over half the files would say nothing.
bool SessionLimitsDifferentialTest::applySetup(const Setup &setup)
{
    const QByteArray passwd = setup.passwd.isEmpty() ? testData(QStringLiteral("limits/differential/passwd")) : setup.passwd;
    if (!SystemFixture::writePasswd(passwd) || !SystemFixture::writeGroup(testData(QString::fromLatin1(groupFile)))
        || !SystemFixture::writeLimitsConf(expand(setup.limitsConf).toUtf8())) {
        return false;
    }
    // After the write above, which needs the file to be accessible.
    if (setup.limitsConfUnreadable && !SystemFixture::setReadable(SystemFixture::LimitsConf, false)) {
        return false;
    }
    const QString dropIns = SystemFixture::path(SystemFixture::LimitsDropIns) + QLatin1Char('/');
    for (const DropIn &dropIn : setup.dropIns) {
        // Kept as bytes, because a Latin-1 name cannot be had from encodeName() where file names
        // are UTF-8. "café.conf" has to get the single byte E9 for its fourth letter.
        const QByteArray path = dropIn.kind == DropIn::Latin1Name ? QFile::encodeName(dropIns) + dropIn.name.toLatin1() : QFile::encodeName(dropIns + dropIn.name);
        bool ok = true;
        switch (dropIn.kind) {
        case DropIn::Latin1Name: {
            QFile file;
            // Opened by its raw path and then handed to QFile, since QFile would encode the name
            // itself. AutoCloseHandle makes QFile close the descriptor at the end of this block,
            // which also writes out what is still buffered.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ok = fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) && file.write(expand(dropIn.content).toUtf8()) >= 0;
            break;
        }
        case DropIn::File:
            ok = SystemFixture::writeLimitsDropIn(dropIn.name, expand(dropIn.content).toUtf8());
            break;
        case DropIn::Unreadable:
            ok = SystemFixture::writeLimitsDropIn(dropIn.name, expand(dropIn.content).toUtf8()) && ::chmod(path.constData(), 0) == 0;
            break;
        case DropIn::Link:
            // symlink() does not look at the target, so it succeeds for a dangling link, for a
            // loop, and for private.conf, which is written after this loop.
            ok = ::symlink(expand(dropIn.content).toUtf8().constData(), path.constData()) == 0;
            break;
        case DropIn::Directory:
            ok = ::mkdir(path.constData(), 0755) == 0;
            break;
        }
        if (!ok) {
            qWarning() << "cannot lay out the drop-in" << dropIn.name;
            return false;
        }
    }
    // isNull() and not isEmpty(): a row can ask for an empty private file with an empty text.
    if (!setup.privateConf.isNull()) {
        QFile file(m_root + QStringLiteral("/private.conf"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(expand(setup.privateConf).toUtf8()) < 0) {
            return false;
        }
    }
    return true;
}

QStringList SessionLimitsDifferentialTest::moduleArguments(const Setup &setup) const
{
    // Expanded in one place, so the path after conf= is the same for the module, for SessionLimits
    // and for kelmo-limits.
    QStringList arguments;
    for (const QString &argument : setup.moduleArguments) {
        arguments.append(expand(argument.toUtf8()));
    }
    return arguments;
}

ModuleRun SessionLimitsDifferentialTest::runModule(const Setup &setup, const Start &start, int ownSessions, int otherSessions) const
{
    // The probe gets the start values as arguments and the limits files from the disk, so
    // applySetup() must have run before. The module answers from start and not from the limits
    // this process really has.
    QStringList arguments{QStringLiteral("--user"),
                          setup.user,
                          QStringLiteral("--proc"),
                          procDirectory(setup.proc),
                          QStringLiteral("--priority"),
                          QString::number(start.priority),
                          QStringLiteral("--sessions"),
                          QStringLiteral("%1:%2").arg(ownSessions).arg(otherSessions)};
    for (const auto &limit : start.limits) {
        arguments << QStringLiteral("--rlimit") << QStringLiteral("%1=%2:%3").arg(limit.first, limitText(limit.second.first), limitText(limit.second.second));
    }
    // "debug" changes what the module logs only, and it logs more of the
    // lines it passes over.
    arguments << QStringLiteral("--") << QStringLiteral("debug") << moduleArguments(setup);

    QProcess probe;
    // Messages on the error channel go straight to the test's own output, so what is parsed below
    // is the probe's events alone.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(KELMO_PAMLIMITSPROBE), arguments);
    // waitForFinished() is also false when the program could not be started. The empty ModuleRun
    // has the result -1, which compare() reports as a failure of the probe and not as a refused
    // session.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        qWarning() << "pamlimitsprobe failed:" << probe.exitCode() << probe.errorString();
        return ModuleRun();
    }
    return parseProbeOutput(QString::fromUtf8(probe.readAllStandardOutput()));
}

SessionLimits::Options SessionLimitsDifferentialTest::optionsFor(const Setup &setup) const
{
    // The inherited limits come from startLimits, so the answer may be compared only with a module
    // run from the same list, the fixedStart of agreesWithTheModule().
    SessionLimits::Options options;
    options.procDirectory = procDirectory(setup.proc);
    for (const auto &limit : startLimits) {
        options.inheritedLimits.insert(limit.first, limit.second);
    }
    for (const QString &argument : moduleArguments(setup)) {
        if (argument == QLatin1String("set_all")) {
            options.setAll = true;
        } else if (argument == QLatin1String("utmp_early")) {
            options.utmpEarly = true;
        } else if (argument == QLatin1String("noaudit")) {
            options.noAudit = true;
        } else if (argument.startsWith(QLatin1String("conf="))) {
            // 5 is the length of "conf=", so "conf=/a/b" gives "/a/b".
            options.confFile = argument.mid(5);
        }
    }
    return options;
}

QByteArray SessionLimitsDifferentialTest::runTool(const Setup &setup) const
{
    // No limits are passed: the tool takes those it inherits as the start, and ownStart() reads
    // the same ones for the module's side.
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("--proc"), procDirectory(setup.proc)};
    for (const QString &argument : moduleArguments(setup)) {
        if (argument == QLatin1String("set_all")) {
            arguments.append(QStringLiteral("--set-all"));
        } else if (argument == QLatin1String("utmp_early")) {
            arguments.append(QStringLiteral("--utmp-early"));
        } else if (argument == QLatin1String("noaudit")) {
            arguments.append(QStringLiteral("--noaudit"));
        } else if (argument.startsWith(QLatin1String("conf="))) {
            arguments << QStringLiteral("--conf") << argument.mid(5);
        }
    }
    arguments.append(setup.user);

    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(KELMO_LIMITS_TOOL), arguments);
    // Exit code 0 is required for a refused session as well, since the refusal is read from the
    // JSON. Any other code gives empty output, which answerOf() turns into an error.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning() << "kelmo-limits failed:" << tool.exitCode() << tool.errorString();
        return QByteArray();
    }
    return tool.readAllStandardOutput();
}

void SessionLimitsDifferentialTest::installedRuleSetIsThisPlatformsModule()
{
    // The rows compare with the module installed, so the answer must
    // follow that module's rules.
    QFile osRelease(QStringLiteral("/etc/os-release"));
    QVERIFY(osRelease.open(QIODevice::ReadOnly));
    const QByteArray text = osRelease.readAll();
    // The line break in front ties the match to the start of a line, so a longer key that ends in
    // VERSION_ID does not match. It also means that the key may not be the first line of the file.
    if (text.contains("\nVERSION_ID=\"12\"")) {
        QCOMPARE(SessionLimits::installedRuleSet(), SessionLimits::Debian12);
    } else if (text.contains("\nVERSION_ID=\"13\"")) {
        QCOMPARE(SessionLimits::installedRuleSet(), SessionLimits::Debian13);
    } else {
        QFAIL("neither Debian 12 nor Debian 13: no rule set to expect");
    }
}

void SessionLimitsDifferentialTest::agreesWithTheModule_data()
{
    QTest::addColumn<Setup>("setup");
#ifdef KELMO_DIFFERENTIAL_OVER_DIRECTORY
    // These rows replace the table below and do not add to it, because that one is written for the
    // accounts and groups of the local group file.
    addDirectoryRows();
    return;
#endif

    // --- how lines of the same and of different kinds combine ----------
    QTest::addRow("no line at all") << conf("");
    QTest::addRow("the later of two * lines wins") << conf("* - nofile 100\n* - nofile 200\n");
    QTest::addRow("the later of two groups wins, in line order") << conf("@g1 - nofile 101\n@g2 - nofile 102\n");
    QTest::addRow("the later of two groups wins, other order") << conf("@g2 - nofile 102\n@g1 - nofile 101\n");
    QTest::addRow("a UID form is the account's own line, over a group") << conf("@dev - nofile 100\n1000: - nofile 200\n");
    QTest::addRow("the account's own line beats a later *") << conf("alice - nofile 100\n* - nofile 200\n");
    QTest::addRow("a group line beats a later *") << conf("@g1 - nofile 100\n* - nofile 200\n");
    QTest::addRow("a later group line beats an earlier *") << conf("* - nofile 200\n@g1 - nofile 100\n");
    QTest::addRow("soft and hard from separate lines") << conf("* soft nofile 100\n* hard nofile 400\n");
    // Expected to end as "nofile 4000 4000". In the next row 9000 is cut to the inherited hard
    // 8192, and in the one after it the inherited soft 2048 is cut to 50.
    QTest::addRow("soft above hard is cut to hard") << conf("* soft nofile 5000\n* hard nofile 4000\n");
    QTest::addRow("a soft line above the inherited hard") << conf("* soft nofile 9000\n");
    QTest::addRow("a hard line below the inherited soft") << conf("* hard nofile 50\n");
    // The account's line ranks above "*", so the second line fails at its soft part and its hard
    // part is not looked at: soft is 100, and hard stays at the inherited 8192 and does not become
    // 200.
    QTest::addRow("a blocked soft part blocks the hard part of -") << conf("alice soft nofile 100\n* - nofile 200\n");
    QTest::addRow("a group - line after the account's soft line") << conf("alice soft core 10\n@g1 - core 20\n");
    // All the numbers differ, so a value that ends up at the wrong item cannot be mistaken for the
    // right one. rttime is left to the row about unknown items.
    QTest::addRow("every item once") << conf(
        "* - cpu 10\n* - fsize 20\n* - data 30\n* - stack 40\n* - core 50\n* - rss 60\n* - nproc 70\n* - nofile 80\n"
        "* - memlock 90\n* - as 100\n* - locks 110\n* - sigpending 120\n* - msgqueue 130\n* - nice 5\n* - rtprio 7\n");

    // --- limits.d ------------------------------------------------------
    QTest::addRow("a drop-in's * line after limits.conf's * line") << conf("* - nofile 100\n").dropIn(QStringLiteral("50-a.conf"), "* - nofile 200\n");
    QTest::addRow("limits.conf's own line over a drop-in's *") << conf("alice - nofile 100\n").dropIn(QStringLiteral("50-a.conf"), "* - nofile 200\n");
    // "1" sorts before "9", so 10-a.conf is read first and 9-b.conf last, and nofile is 900.
    // Sorting by number would give 100.
    QTest::addRow("drop-ins in byte order of their names")
        << conf("").dropIn(QStringLiteral("9-b.conf"), "* - nofile 900\n").dropIn(QStringLiteral("10-a.conf"), "* - nofile 100\n");
    // "B" is byte 42 and "a" byte 61 in hexadecimal, so a.conf comes last and nofile is 300; a
    // sort that ignores case would give 400.
    QTest::addRow("capitals sort before small letters")
        << conf("").dropIn(QStringLiteral("a.conf"), "* - nofile 300\n").dropIn(QStringLiteral("B.conf"), "* - nofile 400\n");
    QTest::addRow("only *.conf files are read") << conf("")
                                                       .dropIn(QStringLiteral("x.conf.bak"), "* - nofile 301\n")
                                                       .dropIn(QStringLiteral("x.CONF"), "* - nofile 302\n")
                                                       .dropIn(QStringLiteral("x.conf~"), "* - nofile 303\n")
                                                       .dropIn(QStringLiteral("x"), "* - nofile 304\n");
    QTest::addRow("a hidden *.conf is not read") << conf("* - nofile 100\n").dropIn(QStringLiteral(".hidden.conf"), "* - nofile 200\n");
    QTest::addRow("a *.conf below a subdirectory is not read") << conf("* - nofile 100\n").dropIn(QStringLiteral("sub/y.conf"), "* - nofile 200\n");
    QTest::addRow("a dangling *.conf link") << conf("* - nofile 100\n")
                                                   .link(QStringLiteral("20-gone.conf"), "/nonexistent/limits.conf")
                                                   .dropIn(QStringLiteral("30-after.conf"), "* - nproc 50\n");
    QTest::addRow("a *.conf link to a file elsewhere") << conf("").link(QStringLiteral("20-link.conf"), "@ROOT@/private.conf").privateFile("* - nofile 700\n");
    // The unknown item "frobs" is there for its complaint: it shows a second time that the file
    // was read, in the list of passed-over lines as well as in nproc.
    QTest::addRow("a drop-in whose name is not UTF-8")
        << conf("* - nofile 100\n").latin1Named(QStringLiteral("caf\u00e9.conf"), "* - nproc 50\nalice soft frobs 1\n");
    QTest::addRow("a directory named *.conf") << conf("* - nofile 100\n").directory(QStringLiteral("20-dir.conf"));
    QTest::addRow("an unreadable drop-in") << conf("* - nofile 100\n").unreadable(QStringLiteral("20-secret.conf"), "* - nofile 200\n");
    QTest::addRow("an unreadable limits.conf") << conf("* - nofile 100\n").mainUnreadable().dropIn(QStringLiteral("20-a.conf"), "* - nproc 50\n");

    // --- the module's options --------------------------------------------
    QTest::addRow("set_all") << conf("* soft nofile 100\n").args({QStringLiteral("set_all")});
    QTest::addRow("set_all with init's items missing") << conf("* - nproc 100\n").args({QStringLiteral("set_all")}).init(Proc::Partial);
    QTest::addRow("set_all without init's limits") << conf("").args({QStringLiteral("set_all")}).init(Proc::Missing);
    QTest::addRow("init's items missing, without set_all") << conf("* - nproc 100\n").init(Proc::Partial);
    // Of the three files only the private one may count: core changes, while nofile and nproc keep
    // their inherited values.
    QTest::addRow("conf= reads that file only")
        << conf("* - nofile 100\n").dropIn(QStringLiteral("50-a.conf"), "* - nproc 50\n").args({QStringLiteral("conf=@ROOT@/private.conf")}).privateFile("* - core 5\n");
    QTest::addRow("conf= naming a missing file") << conf("* - nofile 100\n").args({QStringLiteral("conf=@ROOT@/missing.conf")});
    QTest::addRow("utmp_early with maxlogins") << conf("* - maxlogins 3\n").args({QStringLiteral("utmp_early")});
    QTest::addRow("noaudit") << conf("* - nofile 100\n").args({QStringLiteral("noaudit")});

    // --- root, by UID ----------------------------------------------------
    QTest::addRow("root gets no * line") << conf("* - nofile 100\n").as(QStringLiteral("root"));
    QTest::addRow("root gets no group line") << conf("@wheel - nofile 100\n@root - nproc 50\n").as(QStringLiteral("root"));
    QTest::addRow("root gets its own name's line") << conf("root - nofile 100\n* - nofile 200\n").as(QStringLiteral("root"));
    QTest::addRow("root gets a UID form") << conf(":0 - nofile 100\n0: - nproc 50\n").as(QStringLiteral("root"));
    QTest::addRow("a second UID 0 account gets no * line") << conf("* - nofile 100\nadmin - nproc 50\n").as(QStringLiteral("admin"));
    // The exemption of root goes by UID 0 and not by name, so this account is treated like any
    // other. The row above shows the other half, with UID 0 under another name.
    QTest::addRow("an account named root with UID 1000 gets * lines")
        << conf("* - nofile 100\n").as(QStringLiteral("root")).accounts("root:x:1000:1000::/home/root:/bin/sh\n");
    QTest::addRow("root has no login limit, not even 0") << conf("root - maxlogins 0\n").as(QStringLiteral("root"));
    QTest::addRow("a group stop line stops root too") << conf("root - nofile 100\n@wheel -\n").as(QStringLiteral("root"));

    // --- domains ---------------------------------------------------------
    QTest::addRow("a group by its primary GID") << conf("@alice - nofile 100\n");
    QTest::addRow("a group by @:gid") << conf("@:2001 - nofile 100\n@:2002 - nproc 50\n@:2003 - core 5\n").as(QStringLiteral("carol"));
    QTest::addRow("a GID range on the primary group") << conf("@2000:2005 - nofile 100\n@100: - nproc 50\n").as(QStringLiteral("dave"));
    QTest::addRow("a GID range not matching members") << conf("@2000:2005 - nofile 100\n");
    QTest::addRow("a bare UID is a name, not a UID") << conf("1000 - nofile 100\n");
    // ":1000" means exactly 1000, not up to 1000. For UID 1000 the first two lines match and the
    // third, from 1001 upwards, does not, so core keeps its value.
    QTest::addRow("UID ranges") << conf(":1000 - nofile 100\n999:1000 - nproc 50\n1001: - core 5\n");
    QTest::addRow("a negative UID wraps around") << conf("-1: - nofile 100\n:-1 - nproc 50\n");
    QTest::addRow("ranges that do not parse") << conf(":abc - nofile 100\nabc: - nproc 50\n@:x - core 5\n1:2:3 - as 10\n:1000\n");
    QTest::addRow("a %% domain for anything but maxlogins") << conf("% - nofile 100\n%g1 - nproc 50\n%:2001 - core 5\n%g1 - chroot /\n");
    QTest::addRow("a %% domain with a GID range") << conf("%1:5000 - maxlogins 0\n");
    QTest::addRow("a group of another account") << conf("@g2 - nofile 100\n").as(QStringLiteral("bob"));
    QTest::addRow("a group that does not exist") << conf("@nogroup - nofile 100\n");

    // --- syntax ----------------------------------------------------------
    QTest::addRow("type, item and value in capitals") << conf("* SOFT NoFile 100\n* - CORE Unlimited\n");
    QTest::addRow("a number followed by letters") << conf("* - nproc 12abc\n");
    QTest::addRow("a comment with no space before it") << conf("* - nofile 100#comment\n* - nproc 50# more\n");
    QTest::addRow("tab-separated columns") << conf("*\tsoft\tnofile\t100\n*\t\thard\t nofile \t 300\t\n");
    QTest::addRow("leading white space") << conf("   \t* - nofile 100\n");
    QTest::addRow("words after the value") << conf("* - nofile 100 200\n* - nonewprivs 1 x\n");
    QTest::addRow("carriage returns") << conf("* - nofile 100\r\n* - nonewprivs 1\r\n");
    QTest::addRow("a vertical tab between columns") << conf("* - nofile\v100\n");
    QTest::addRow("a value of white space alone, before a line of digits") << conf("* - nofile \v\n100: - nproc 50\n* - priority \r\n-7: - core 5\n");
    QTest::addRow("three columns") << conf("* - nofile\n* - nproc 50\n");
    QTest::addRow("one word") << conf("*\nalice\n* - nproc 50\n");
    QTest::addRow("a line longer than 1023 bytes") << conf("* - nofile 100" + QByteArray(2000, ' ') + "\n* - nproc 50\n");
    // "#" and 1022 letters make 1023 bytes, so the rest begins at byte 1024. A reader that takes
    // 1023 bytes at a time sees "* - nofile 300" as a line of its own, and one that takes whole
    // lines sees a comment.
    QTest::addRow("a long comment hiding a line") << conf("#" + QByteArray(1022, 'x') + "* - nofile 300\n");
    QTest::addRow("a value after 1100 spaces") << conf("* - nofile" + QByteArray(1100, ' ') + "300\n");
    // "* - nofile " has 11 bytes; with 1011 zeros and the 7 the line has 1023 without its line
    // break, and the value is 7.
    QTest::addRow("a line of exactly 1023 bytes") << conf("* - nofile " + QByteArray(1023 - 12, '0') + "7\n* - nproc 50\n");
    // One byte more than the row above: a reader that stops after 1023 bytes gets 7 where the
    // whole line says 75, and finds the "5" as the start of the next piece.
    QTest::addRow("a value cut at byte 1023") << conf("* - nofile " + QByteArray(1023 - 12, '0') + "75\n* - nproc 50\n");

    // --- values ----------------------------------------------------------
    QTest::addRow("the names of no limit") << conf("* - cpu -1\n* - fsize -\n* - data unlimited\n* - as infinity\n* - core Infinity\n");
    QTest::addRow("values that are not numbers") << conf("* - nofile abc\n* - nproc x5\n* - core \"5\"\n");
    // The text is read without a sign, so -5 becomes 18446744073709551611, a huge number that is
    // still not "unlimited"; -0 is plain 0.
    QTest::addRow("a negative value wraps around") << conf("* - nproc -5\n* - locks -0\n");
    QTest::addRow("a value beyond 64 bits") << conf("* - cpu 99999999999999999999999\n* - msgqueue 18446744073709551615\n");
    // cpu is given in minutes and sizes in KiB, so the kernel gets 120 seconds, 3072, 65536 and
    // 8388608 bytes.
    QTest::addRow("units of cpu and of sizes") << conf("* - cpu 2\n* - fsize 3\n* - memlock 64\n* - stack 8192\n");
    // The largest 64-bit number divided by 1024 is 18014398509481983, and from that value on a
    // size counts as no limit, so data, one below, is the last real one at 18446744073709549568
    // bytes. For cpu, divided by 60, the last real value is 307445734561825859.
    QTest::addRow("KiB at the edge of no limit") << conf("* - fsize 18014398509481983\n* - data 18014398509481982\n* - cpu 307445734561825859\n");
    QTest::addRow("sizes that overflow to no limit") << conf("* - data 18014398509481984\n* - cpu 307445734561825860\n");
    // Digits are read as decimal up to the first other character: 0x10 is 0, +7 is 7, and 010 is
    // 10 and not 8, which for core means 10240 bytes.
    QTest::addRow("other number forms") << conf("* - nofile 0x10\n* - nproc +7\n* - core 010\n* - locks 0\n");
    QTest::addRow("nofile unlimited is nr_open") << conf("* - nofile unlimited\n");
    QTest::addRow("nofile unlimited without a readable nr_open") << conf("* - nofile unlimited\n").init(Proc::Partial);
    QTest::addRow("nofile unlimited without nr_open at all") << conf("* - nofile unlimited\n").init(Proc::Missing);
    QTest::addRow("nofile beyond 64 bits is nr_open") << conf("* - nofile 99999999999999999999\n");
    // The value is held between -20 and 19 and then taken from 20, the form that RLIMIT_NICE uses:
    // 30 becomes 19 and then 1, -25 becomes -20 and then 40.
    QTest::addRow("nice is clamped and turned around") << conf("* soft nice 30\n* hard nice -25\n");
    // For other items -1 means no limit, but here it is an ordinary nice value and gives 20 + 1 =
    // 21.
    QTest::addRow("nice has no name for no limit") << conf("* - nice unlimited\n* - nice -1\n");
    QTest::addRow("unknown items and types") << conf("* - foo 1\n* - rttime 5\n* both nofile 100\n* - maxlogin 3\n");

    // --- priority, nonewprivs, chroot ------------------------------------
    QTest::addRow("priority") << conf("* - priority 5\n");
    QTest::addRow("priority 0") << conf("* - priority 0\n");
    QTest::addRow("the last priority wins whatever the domain") << conf("alice - priority 3\n* - priority -7\n");
    QTest::addRow("a priority beyond int") << conf("* - priority 99999999999\n");
    QTest::addRow("a priority that is not a number") << conf("* - priority abc\n* - priority -\n");
    QTest::addRow("a priority with an unknown type") << conf("* any priority 9\n");
    QTest::addRow("nonewprivs") << conf("* - nonewprivs 1\n");
    QTest::addRow("the last nonewprivs wins whatever the domain") << conf("alice - nonewprivs 1\n* - nonewprivs 0\n");
    QTest::addRow("a wrong nonewprivs counts as 0") << conf("* - nonewprivs 1\n* - nonewprivs yes\n");
    QTest::addRow("nonewprivs with any type") << conf("* whatever nonewprivs 1\n");
    QTest::addRow("chroot into a directory") << conf("* - chroot @ROOT@/jail\n");
    QTest::addRow("chroot into a missing directory") << conf("* - chroot @ROOT@/missing-jail\n");
    // The folded path is the existing jail directory, so the chroot succeeds. This relies on
    // m_root being in lowercase already.
    QTest::addRow("chroot with the path's case folded") << conf("* - chroot @ROOT@/JAIL\n");
    QTest::addRow("chroot with a space in the path") << conf("* - chroot @ROOT@/with space\n");
    QTest::addRow("chroot with a carriage return") << conf("* - chroot @ROOT@/jail\r\n");
    QTest::addRow("the account's chroot before a later *") << conf("alice - chroot @ROOT@/missing\n* - chroot @ROOT@/jail\n");
    QTest::addRow("chroot after a refused login") << conf("* - chroot @ROOT@/jail\n* - maxlogins 0\n");

    // --- login limits ----------------------------------------------------
    QTest::addRow("maxlogins 0") << conf("* - maxlogins 0\n");
    QTest::addRow("maxlogins 1") << conf("* - maxlogins 1\n");
    QTest::addRow("maxlogins 2") << conf("alice - maxlogins 2\n");
    QTest::addRow("maxlogins unlimited") << conf("* - maxlogins unlimited\n* - maxsyslogins -1\n");
    QTest::addRow("maxlogins with an unknown type") << conf("* whatever maxlogins 0\n");
    QTest::addRow("maxlogins not a number") << conf("* - maxlogins abc\n");
    QTest::addRow("maxsyslogins") << conf("* - maxsyslogins 3\n");
    QTest::addRow("maxsyslogins 1") << conf("* - maxsyslogins 1\n");
    QTest::addRow("the account's maxlogins over a later *") << conf("alice - maxlogins 2\n* - maxlogins 0\n");
    QTest::addRow("%% maxlogins") << conf("% - maxlogins 4\n");
    QTest::addRow("%%group maxlogins of a member") << conf("%g1 - maxlogins 0\n");
    QTest::addRow("%%group maxlogins of another group") << conf("%g1 - maxlogins 0\n").as(QStringLiteral("bob"));
    QTest::addRow("%%:gid maxlogins") << conf("%:2002 - maxlogins 0\n");
    QTest::addRow("a passed-over maxsyslogins still counts every login") << conf("alice - maxlogins 3\n* - maxsyslogins 5\n");
    QTest::addRow("a maxsyslogins with a bad value still counts every login") << conf("alice - maxlogins 3\n* - maxsyslogins abc\n");
    QTest::addRow("a maxlogins after maxsyslogins counts the account's") << conf("* - maxsyslogins 5\nalice - maxlogins 3\n");

    // --- what a refused session has set --------------------------------
    QTest::addRow("a drop-in link loop refuses before anything is set")
        << conf("* - nofile 100\n* - priority 5\n* - nonewprivs 1\n").link(QStringLiteral("20-loop.conf"), "20-loop.conf");
    QTest::addRow("a missing conf= file refuses before anything is set")
        << conf("").args({QStringLiteral("conf=@ROOT@/missing.conf"), QStringLiteral("set_all")});
    QTest::addRow("a dangling drop-in after lines that set limits")
        << conf("* - nofile 100\n* - nonewprivs 1\n").link(QStringLiteral("20-gone.conf"), "/nonexistent/limits.conf");
    QTest::addRow("maxlogins 0 refuses after limits, priority and nonewprivs")
        << conf("* - nofile 100\n* - priority 5\n* - nonewprivs 1\n* - chroot @ROOT@/jail\n* - maxlogins 0\n");
    QTest::addRow("a missing chroot refuses after limits and nonewprivs")
        << conf("* - nofile 100\n* - priority 5\n* - nonewprivs 1\n* - chroot @ROOT@/missing\n");
    QTest::addRow("root has no login limit of 2 either") << conf("root - maxlogins 2\n* - nofile 100\n").as(QStringLiteral("root"));
    QTest::addRow("nonewprivs 0 leaves the flag alone") << conf("* - nonewprivs 0\n");
    QTest::addRow("a later nonewprivs 2 leaves the flag alone") << conf("* - nonewprivs 1\n* - nonewprivs 2\n");
    QTest::addRow("nonewprivs 1 then a tab and more") << conf("* - nonewprivs 1\tx\n");
    QTest::addRow("the account's maxlogins -1 sets no limit") << conf("alice - maxlogins -1\n* - maxlogins 0\n");
    QTest::addRow("a negative maxlogins sets no limit") << conf("* - maxlogins -7\n");
    QTest::addRow("a soft line above init's hard") << conf("* soft nofile 99999999\n* soft core 99999999\n");
    // 1024 KiB are 1048576 bytes, below the inherited soft 4194304, so stack ends with that value
    // for both parts. locks has no unit, and its soft value falls from 5000 to 10.
    QTest::addRow("a hard line below the inherited soft of stack") << conf("* hard stack 1024\n* hard locks 10\n");

    // --- stop lines ------------------------------------------------------
    QTest::addRow("the account's stop line") << conf("* - nofile 100\nalice -\n* - nproc 50\n");
    QTest::addRow("a group's stop line") << conf("* - nofile 100\n@g1 -\n");
    QTest::addRow("a stop line of another group") << conf("* - nofile 100\n@g1 -\n").as(QStringLiteral("bob"));
    QTest::addRow("* - is no stop line") << conf("* - nofile 100\n* -\n");
    QTest::addRow("a UID range's stop line") << conf("* - nofile 100\n1000: -\n");
    QTest::addRow("a stop line's type only starts with -") << conf("* - nofile 100\nalice -foo\n");
    QTest::addRow("a stop line in a drop-in") << conf("* - nofile 100\n").dropIn(QStringLiteral("50-a.conf"), "alice -\n").dropIn(QStringLiteral("60-b.conf"), "* - nproc 50\n");
    // The refusing line is read before the stop line, so this shows whether stopping also drops
    // what was gathered so far.
    QTest::addRow("a stop line for a refused login") << conf("* - maxlogins 0\nalice -\n");
    QTest::addRow("a %% stop line") << conf("* - nofile 100\n% -\n%g1 -\n");
}

void SessionLimitsDifferentialTest::agreesWithTheModule()
{
    // Checks a row twice against the same files: first the library with the fixed start values,
    // then the command-line tool with those of this process. The module is run anew for each,
    // because its answer depends on the start.
    QFETCH(Setup, setup);
    QVERIFY(applySetup(setup));

    // SessionLimits, told what the session starts from.
    const Start fixedStart{startLimits, startPriority};
    compare(QStringLiteral("SessionLimits"), answerOf(SessionLimits::forUser(UserInfo::getUser(setup.user), optionsFor(setup)), fixedStart), setup, fixedStart);
    // A failed QVERIFY or QCOMPARE returns from compare() alone and not from here. Without this
    // check the second comparison would go on after the first had failed.
    if (QTest::currentTestFailed()) {
        return;
    }

    // kelmo-limits, which starts from the limits of its own process, and so
    // from this one's.
    const Start inherited = ownStart();
    compare(QStringLiteral("kelmo-limits"), answerOf(runTool(setup), inherited), setup, inherited);
}

void SessionLimitsDifferentialTest::compare(const QString &who, const Answer &answer, const Setup &setup, const Start &start)
{
    const ModuleRun module = runModule(setup, start);
    QVERIFY2(module.result >= 0, "the probe did not report a result");
    // One transcript for each row, from the run with the fixed start values. The other run depends
    // on the limits of the machine and would overwrite the file with something that differs
    // between platforms for no reason of the module's.
    if (who == QLatin1String("SessionLimits")) {
        keepTranscript(module);
    }
    const QString transcript = QStringLiteral("\n%1 against what the module did:\n").arg(who) + module.transcript;
    // Before all other checks, since the fields of a failed answer are defaults and would be
    // reported as misleading differences.
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error + transcript));

    // The verdict.
    const bool moduleAllowed = module.result == 0;
    QVERIFY2(answer.allowed == moduleAllowed,
             qPrintable(QStringLiteral("module: %1, %2: %3 %4")
                            .arg(module.resultText, who, answer.allowed ? QStringLiteral("allowed") : QStringLiteral("refused"), answer.reason)
                        + transcript));

    // A stop line: the module returns at once, having set nothing.
    const bool moduleStopped = moduleAllowed && !module.reachedSetup();
    QVERIFY2(answer.stopped == moduleStopped, qPrintable(transcript));

    // The lines passed over, by the module's complaints about them.
    if (answer.knowsIgnored) {
        // QCOMPARE takes no message, so the transcript is printed beforehand; the same is done for
        // the items below.
        if (answer.ignored != module.complaints()) {
            qWarning().noquote() << transcript;
        }
        QCOMPARE(answer.ignored, module.complaints());
    }
    // How far the module got: a file it could not open refuses the session
    // before anything is set, a login limit of 0 or a chroot that fails
    // after the limits are.
    QVERIFY2(answer.limitsSet == module.reachedSetup(),
             qPrintable(QStringLiteral("%1 says the limits are %2set").arg(who, answer.limitsSet ? QString() : QStringLiteral("not ")) + transcript));

    // Every item, soft and hard, as the session has it afterwards; an item
    // that nothing set is not handed to setrlimit() at all.
    QStringList moduleItems;
    for (const auto &limit : start.limits) {
        // The start value stands in for an item that has no call, which mirrors how answerOf()
        // fills its gaps.
        const QPair<quint64, quint64> set = module.setrlimit.value(limit.first, limit.second);
        moduleItems.append(describeItem(limit.first, set.first, set.second));
    }
    if (answer.items != moduleItems) {
        qWarning().noquote() << transcript;
    }
    QCOMPARE(answer.items, moduleItems);
    if (who == QLatin1String("SessionLimits")) {
        // The comparison above cannot see an item set to the very value it already had. This one
        // can, as it looks at which calls were made. The JSON answer has no such list, so it is
        // left out.
        QStringList moduleSet;
        for (const auto &limit : start.limits) {
            if (module.setrlimit.contains(limit.first)) {
                moduleSet.append(limit.first);
            }
        }
        QCOMPARE(answer.itemsSet, moduleSet);
    }

    // setpriority() gets the inherited priority where no line set one.
    const int modulePriority = module.reachedSetup() ? module.priority : start.priority;
    QVERIFY2(answer.priority == modulePriority, qPrintable(QString::number(answer.priority) + transcript));
    QVERIFY2(answer.noNewPrivs == module.noNewPrivs, qPrintable(transcript));
    // prctl() only ever sets the flag: a false would say it is cleared.
    QVERIFY2(!answer.noNewPrivsCleared, qPrintable(transcript));

    // chroot: the session is shut in only where the module's chroot()
    // succeeded, which it tries only when nothing has failed before.
    if (module.chrooted) {
        // The path comes from the module's first chdir(), so this also checks how the text of the
        // line was read: its case, its spaces and a carriage return at its end.
        QVERIFY2(answer.chroot == module.chdirPath, qPrintable(answer.chroot + transcript));
    } else {
        QVERIFY2(answer.chroot.isEmpty(), qPrintable(answer.chroot + transcript));
    }

    // No login limit for UID 0, nor one below 0.
    QVERIFY2(!answer.hasLoginLimit || (answer.uid != 0 && answer.loginLimit >= 0),
             qPrintable(QStringLiteral("login limit %1 for UID %2").arg(answer.loginLimit).arg(answer.uid) + transcript));

    // The login limit: the module counts sessions where it is above 0,
    // except for root.
    const bool counts = answer.hasLoginLimit && answer.loginLimit > 0;
    QVERIFY2(counts == module.loginsCounted, qPrintable(QStringLiteral("login limit %1").arg(answer.loginLimit) + transcript));
    // What follows needs a limit that is really checked and a session that was let in with no
    // others open, so that a refusal in the crowded run can come from the added sessions alone.
    if (!module.loginsCounted || !moduleAllowed) {
        return;
    }

    // How many: with more sessions open than any limit of the table, the
    // module refuses and says which limit it checked...
    const ModuleRun crowded = runModule(setup, start, manySessions, manySessions);
    if (crowded.logged(QStringLiteral("needs to be 2 or higher"))) {
        // ... unless it counts through systemd-logind and refuses to
        // count at all below 2.
        return;
    }
    // With "alice - maxlogins 2" the module must log "Too many logins (max 2)". The number shows
    // that it checked the same limit, which a bare refusal would not.
    const QString tooMany = QStringLiteral("Too many logins (max %1)").arg(answer.loginLimit);
    QVERIFY2(crowded.result != 0 && crowded.logged(tooMany), qPrintable(tooMany + QStringLiteral("\n") + crowded.transcript));

    // ... and whose: other accounts' sessions count for maxsyslogins, not
    // for maxlogins, unless the limit came from a "%" line, which counts
    // every account's sessions as well.
    const ModuleRun others = runModule(setup, start, 0, manySessions);
    // The account itself has no sessions in this run, so a refusal for too many logins means that
    // those of the others were counted.
    const bool moduleCountsEveryone = others.result != 0 && others.logged(QStringLiteral("Too many logins"));
    // The first word of the line, once tabs and leading blanks are evened out: "% - maxlogins 4"
    // gives "%" and is exempt, while "%g1 - maxlogins 3" gives "%g1" and is still compared.
    const bool allDomain = answer.loginLine.simplified().section(QLatin1Char(' '), 0, 0) == QLatin1String("%");
    if (!allDomain) {
        QVERIFY2(answer.perUser == !moduleCountsEveryone, qPrintable(others.transcript));
    }
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SessionLimitsDifferentialTest)

#include "sessionlimitsdifferentialtest.moc"
