/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "sessionlimits.h"
#include "sessionlimits_p.h"

#include "pamkernellimits.h"
#include "pamlimitssession.h"
#include "pamlines.h"
#include "pamruleset.h"
#include "userinfo.h"

#include <KLocalizedString>

#include <unistd.h>

namespace
{
// Works out the limits a PAM session would give an account and hands them out as a value object.
// forUser() turns the user record into a PamAccount and lets PamLimitsSession write its findings
// straight into the private data, which the accessors then only read. The rules followed come from
// the options, whose default is the rule set of the installed package, looked up once per process.
// Callers should ask isValid() before relying on the rest, since an object without a result still
// holds initial values.
const char dpkgStatusPath[] = "/var/lib/dpkg/status";
}

// The first construction in a process may read dpkg's status file; later ones take the kept
// answer.
SessionLimits::Options::Options()
    : ruleSet(SessionLimits::installedRuleSet())
{
}

// A line reads as file and number, such as "limits.conf:12"; a source of kind None gives a null
// string.
QString SessionLimits::Source::toString() const
{
    switch (kind) {
    case Line:
        return file + QLatin1Char(':') + QString::number(line);
    case InitLimit:
        return QStringLiteral("init");
    case ModuleDefault:
        return QStringLiteral("default");
    case None:
        break;
    }
    return QString();
}

SessionLimits SessionLimits::forUser(const UserInfo &user, const Options &options)
{
    SessionLimits limits;
    // The result keeps the rule set and an error text but stays invalid. Its sessionAllowed is
    // still the initial true, which is no verdict on the account.
    if (user.name().isEmpty()) {
        limits.d->ruleSet = options.ruleSet;
        limits.d->errorString = i18nc("@info", "No account was given.");
        return limits;
    }
    PamAccount account;
    // UserInfo holds the bytes of /etc/passwd one character each.
    account.name = user.name().toLatin1();
    account.uid = user.uid();
    account.gid = user.gid();
    // run() fills the private data in place; the last argument tells it whether this process has
    // the effective user ID 0.
    PamLimitsSession(options, account, geteuid() == 0).run(*limits.d);
    return limits;
}

// The answer is fixed at the first call, so an upgrade of the package shows only after a restart.
// A local static is initialised once even when several threads arrive together.
SessionLimits::RuleSet SessionLimits::installedRuleSet()
{
    // Read once: every Options() asks, and the package does not change
    // under a running program often enough to read a large file each time.
    static const RuleSet ruleSet = PamRuleSet::installed(QString::fromLatin1(dpkgStatusPath));
    return ruleSet;
}

QString SessionLimits::ruleSetName(RuleSet ruleSet)
{
    switch (ruleSet) {
    case Debian12:
        return i18nc("@info the rules of a PAM module", "Linux-PAM 1.5.2 of Debian 12");
    case Debian13:
        // Debian13 shares the text after the switch with any value outside the enumeration.
        break;
    }
    return i18nc("@info the rules of a PAM module", "Linux-PAM 1.7.0 of Debian 13");
}

QStringList SessionLimits::resourceItems()
{
    QStringList items;
    items.reserve(pamRlimitCount);
    // The items come in the order of the pamRlimitNames table.
    for (const char *name : pamRlimitNames) {
        items.append(QLatin1String(name));
    }
    return items;
}

SessionLimits::SessionLimits()
    : d(new SessionLimitsPrivate)
{
}

// These are generated here, where sessionlimits_p.h has made SessionLimitsPrivate a complete type.
SessionLimits::SessionLimits(const SessionLimits &other) = default;
SessionLimits::SessionLimits(SessionLimits &&other) noexcept = default;
SessionLimits &SessionLimits::operator=(const SessionLimits &other) = default;
SessionLimits &SessionLimits::operator=(SessionLimits &&other) noexcept = default;
SessionLimits::~SessionLimits() = default;

bool SessionLimits::isValid() const
{
    return d->valid;
}

QString SessionLimits::errorString() const
{
    return d->errorString;
}

SessionLimits::RuleSet SessionLimits::ruleSet() const
{
    return d->ruleSet;
}

QString SessionLimits::userName() const
{
    return d->userName;
}

// 0 is root's ID but also the initial value, so it names nobody on an object made without an
// account.
unsigned int SessionLimits::uid() const
{
    return d->uid;
}

// An item without an entry gives a default-constructed Value, and asking adds nothing to the hash;
// hard() works the same way.
SessionLimits::Value SessionLimits::soft(const QString &item) const
{
    return d->soft.value(item);
}

SessionLimits::Value SessionLimits::hard(const QString &item) const
{
    return d->hard.value(item);
}

// settingText() shows a Setting whose value is invalid as inherited.
SessionLimits::Setting SessionLimits::priority() const
{
    return d->priority;
}

SessionLimits::Setting SessionLimits::noNewPrivs() const
{
    return d->noNewPrivs;
}

SessionLimits::Setting SessionLimits::chroot() const
{
    return d->chroot;
}

SessionLimits::Setting SessionLimits::loginLimit() const
{
    return d->loginLimit;
}

bool SessionLimits::loginsCountedPerUser() const
{
    return d->loginsCountedPerUser;
}

bool SessionLimits::isSessionAllowed() const
{
    return d->sessionAllowed;
}

QString SessionLimits::refusalReason() const
{
    return d->refusalReason;
}

SessionLimits::Source SessionLimits::stopLine() const
{
    return d->stopLine;
}

QStringList SessionLimits::filesRead() const
{
    return d->filesRead;
}

QList<SessionLimits::IgnoredLine> SessionLimits::ignoredLines() const
{
    return d->ignoredLines;
}

SessionLimits::RefusalStage SessionLimits::refusalStage() const
{
    return d->refusalStage;
}

bool SessionLimits::isSoftLowered(const QString &item) const
{
    return d->softLowered.contains(item);
}

// This is a counter of its own, not the length of ignoredLines().
int SessionLimits::ignoredLineCount() const
{
    return d->ignoredLineCount;
}

// Undoes fromLocalBytes(): the byte 0xFF became U+DCFF there and is 0xFF again here.
QByteArray SessionLimits::localBytes(const QString &text)
{
    return pamEncodedName(text);
}

QString SessionLimits::fromLocalBytes(const QByteArray &bytes)
{
    return pamDecodedName(bytes);
}
