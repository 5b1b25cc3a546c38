/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// kelmo-limits: what pam_limits will set when it opens a session for an
// account, and why. It only reads.

#include "accountname.h"
#include "limitsjsonreport.h"
#include "limitstablereport.h"

#include <KelmoUsersQt/sessionlimits.h>
#include <KelmoUsersQt/userinfo.h>

#include <KLocalizedString>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>

namespace
{
struct Request {
    QString userName;
    QByteArray userNameBytes;
    bool json = false;
    SessionLimits::Options options;
};

// Written at once, as UTF-8 whatever the locale: the JSON must be, and a
// table of file names reads the same in any terminal of today.
// @return false where not all of it could be written (a full disk, a
// closed pipe)
bool print(FILE *stream, const QByteArray &text)
{
    const size_t written = fwrite(text.constData(), 1, size_t(text.size()), stream);
    return fflush(stream) == 0 && written == size_t(text.size()) && !ferror(stream);
}

// Control characters of a message (from the files, say) spelled out, so
// that the terminal does not act on them.
[[noreturn]] void fail(const QString &message)
{
    print(stderr, QStringLiteral("kelmo-limits: %1\n").arg(LimitsTableReport::printable(message)).toUtf8());
    exit(1);
}

QString description()
{
    return i18nc("@info:shell",
                 "Prints what the PAM module pam_limits will set when it opens a session for <user>: the soft and the hard value of each resource "
                 "item and the file and line that set it (\"init\" for init's limit, \"default\" for the module's built-in value, nothing where the "
                 "value is inherited), the priority, no-new-privileges, chroot and login limit, whether the module allows the session, and the "
                 "lines it passes over. It reads the files as the module does and changes nothing.")
        + QLatin1String("\n\n")
        + i18nc("@info:shell",
                "With --json the same is one JSON object of this shape, where null means that the module leaves the value as inherited, N is an "
                "exact integer (a limit may be as large as 18446744073709551614), FROM is \"FILE:LINE\", \"init\", \"default\" or null, and "
                "\"stoppedAt\" names the \"<domain> -\" line that made the module stop reading and set nothing:")
        + QLatin1Char('\n') + LimitsJsonReport::shape() + QLatin1String("\n\n")
        + i18nc("@info:shell",
                "Exit status: 0 with the answer, also for a session that the module refuses; 1 for an unknown account, bad arguments, or a file "
                "that the module could read but this command cannot (run it as root).");
}

SessionLimits::RuleSet ruleSet(const QString &name)
{
    for (const SessionLimits::RuleSet known : {SessionLimits::Debian12, SessionLimits::Debian13}) {
        if (name == LimitsJsonReport::ruleSetKey(known)) {
            return known;
        }
    }
    fail(i18nc("@info:shell", "unknown rules %1: give debian12 or debian13", name));
}

Request parseArguments(const QCoreApplication &app, int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("user"),
                                 i18nc("@info:shell", "The account, by name, as the module looks it up."),
                                 i18nc("@info:shell", "<user>"));
    const QCommandLineOption json(QStringLiteral("json"), i18nc("@info:shell", "Prints the answer as JSON (see above)."));
    const QCommandLineOption conf(QStringLiteral("conf"),
                                  i18nc("@info:shell", "As the module's option conf=: reads <file> only, instead of limits.conf and limits.d."),
                                  i18nc("@info:shell value name", "file"));
    const QCommandLineOption setAll(QStringLiteral("set-all"), i18nc("@info:shell", "As the module's option set_all."));
    const QCommandLineOption utmpEarly(QStringLiteral("utmp-early"), i18nc("@info:shell", "As the module's option utmp_early."));
    const QCommandLineOption noAudit(QStringLiteral("noaudit"), i18nc("@info:shell", "As the module's option noaudit, which changes no value."));
    const QCommandLineOption rules(QStringLiteral("rules"),
                                   i18nc("@info:shell",
                                         "The rules of the module of Debian 12 or Debian 13 (default: those of the module installed, %1).",
                                         LimitsJsonReport::ruleSetKey(SessionLimits::installedRuleSet())),
                                   QStringLiteral("debian12|debian13"));
    const QCommandLineOption proc(
        QStringLiteral("proc"),
        i18nc("@info:shell", "Reads init's limits from <dir>/1/limits and the largest nofile from <dir>/sys/fs/nr_open (default: /proc)."),
        i18nc("@info:shell value name", "dir"));
    parser.addOptions({json, conf, setAll, utmpEarly, noAudit, rules, proc});
    // Exits with status 1 and a message on an unknown option, with 0 after
    // --help and --version.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        fail(positional.isEmpty() ? i18nc("@info:shell", "no account given (see --help)")
                                  : i18nc("@info:shell", "one account only, not %1 (see --help)", positional.join(QLatin1Char(' '))));
    }
    Request request;
    request.userName = positional.first();
    request.userNameBytes = AccountName::argumentBytes(argc, argv, request.userName);
    request.json = parser.isSet(json);
    request.options.confFile = parser.value(conf);
    request.options.setAll = parser.isSet(setAll);
    request.options.utmpEarly = parser.isSet(utmpEarly);
    request.options.noAudit = parser.isSet(noAudit);
    if (parser.isSet(rules)) {
        request.options.ruleSet = ruleSet(parser.value(rules));
    }
    if (parser.isSet(proc)) {
        request.options.procDirectory = parser.value(proc);
    }
    return request;
}
}

int main(int argc, char **argv)
{
    // The library warns of what a tool of its own may care about, such as a
    // missing administrators' group, on every lookup; here the answer and
    // its errors say all. The records warn in the default category, the
    // rest of the library in its own. QT_LOGGING_RULES, which Qt applies
    // after these rules, can bring them back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nkelmo.users.*.warning=false"));
    QCoreApplication app(argc, argv);
    KLocalizedString::setApplicationDomain(TRANSLATION_DOMAIN);
    QCoreApplication::setApplicationName(QStringLiteral("kelmo-limits"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELMO_LIMITS_VERSION));
    const Request request = parseArguments(app, argc, argv);

    const QString libraryName = AccountName::libraryName(request.userNameBytes);
    const UserInfo user = UserInfo::getUser(libraryName);
    if (user.isEmpty()) {
        fail(i18nc("@info:shell", "no account %1", AccountName::displayName(libraryName)));
    }
    const SessionLimits limits = SessionLimits::forUser(user, request.options);
    if (!limits.isValid()) {
        const QString error = limits.errorString();
        fail(error.isEmpty() ? i18nc("@info:shell", "the limits of %1 could not be worked out", AccountName::displayName(libraryName)) : error);
    }
    if (!print(stdout, request.json ? LimitsJsonReport::write(limits) : LimitsTableReport::write(limits).toUtf8())) {
        fail(i18nc("@info:shell %1 is a system error", "the answer could not be written: %1", qt_error_string(errno)));
    }
    return 0;
}
