/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "sessioncells.h"

#include <KelmoUsersQt/limitsparser.h>

#include <KLocalizedString>

namespace
{
// Turns what pam_limits sets for a session into table cells and decides whether a configured value
// agrees with it. Resource items have a soft and a hard value in setrlimit()'s units; session-wide
// settings have one value, which soft() returns while hard() gives an empty cell.
// disagreementText() chooses its wording by that empty cell. disagrees() tests validity and kind
// first and then compares through matches() or settingMatches(); an item of neither kind gets
// empty cells and no disagreement.
const quint64 bytesPerKilobyte = 1024;
const quint64 secondsPerMinute = 60;
// RLIMIT_NICE holds 20 minus the nice level.
const qint64 niceBase = 20;

bool isResourceItem(const QString &item)
{
    return SessionLimits::resourceItems().contains(item);
}

// The login limit is either maxlogins or maxsyslogins, by the kind of the
// line that set it: the other item has no session value.
bool isSettingItem(const SessionLimits &limits, const QString &item)
{
    static const QStringList items = {QStringLiteral("priority"), QStringLiteral("nonewprivs"), QStringLiteral("chroot")};
    if (items.contains(item)) {
        return true;
    }
    const bool perUser = item == QLatin1String("maxlogins");
    // Compares two booleans: when logins are counted per user, maxlogins gives true == true and is
    // a setting, while maxsyslogins gives false == true and is not. Otherwise it is the other way
    // round.
    return (perUser || item == QLatin1String("maxsyslogins")) && limits.loginsCountedPerUser() == perUser;
}

// The session-wide item behind a catalogue item, which isSettingItem() is.
SessionLimits::Setting setting(const SessionLimits &limits, const QString &item)
{
    if (item == QLatin1String("priority")) {
        return limits.priority();
    }
    if (item == QLatin1String("nonewprivs")) {
        return limits.noNewPrivs();
    }
    if (item == QLatin1String("chroot")) {
        return limits.chroot();
    }
    // Every other name ends here, so call this only for an item that isSettingItem() has accepted.
    return limits.loginLimit();
}

SessionCells::Cell cellOf(const SessionLimits::Value &value, const QString &item)
{
    // The last field is true only for a value that a configured line set; the table shows such
    // cells in bold.
    return {SessionLimits::valueText(item, value), SessionCells::sourceText(value.source), value.source.kind == SessionLimits::Source::Line};
}

// The configured value in setrlimit()'s units, as the module reads the same
// number; -1 stands for "unlimited" but for nice, whose -1 is a nice level.
bool matches(const SessionLimits::Value &value, const QString &item, const QVariant &configured)
{
    // A value that init, the module or the session itself supplied does not match, even when the
    // number happens to be the same.
    if (value.source.kind != SessionLimits::Source::Line) {
        return false;
    }
    const qint64 number = configured.toLongLong();
    if (item == QLatin1String("nice")) {
        // The level is first held to -20..19 and then turned round: -5 gives 20 + 5 = 25, 19 gives
        // 1, and -30 is held to -20 and gives 40.
        return value.state == SessionLimits::Value::Limited && value.number == quint64(niceBase - qBound(qint64(-20), number, qint64(19)));
    }
    if (number < 0) {
        return value.state == SessionLimits::Value::Unlimited;
    }
    quint64 expected = quint64(number);
    switch (LimitsParser::valueType(item)) {
    case LimitsParser::Kilobytes:
        // 64 becomes 64 * 1024 = 65536. The arithmetic is unsigned, so a product that is too large
        // wraps round.
        expected *= bytesPerKilobyte;
        break;
    case LimitsParser::Minutes:
        // 10 becomes 10 * 60 = 600 seconds.
        expected *= secondsPerMinute;
        break;
    default:
        break;
    }
    return value.state == SessionLimits::Value::Limited && value.number == expected;
}

bool settingMatches(const SessionLimits::Setting &setting, const QString &item, const QVariant &configured)
{
    // Without this test a missing value would convert to 0, false or an empty text and could
    // match, for instance, a configured priority of 0.
    if (!setting.value.isValid()) {
        return false;
    }
    if (item == QLatin1String("chroot")) {
        return setting.value.toString() == configured.toString();
    }
    if (item == QLatin1String("nonewprivs")) {
        // Only a configured 1 means on; any other number agrees with a session value of false.
        return setting.value.toBool() == (configured.toInt() == 1);
    }
    return setting.value.toInt() == configured.toInt();
}
}

SessionCells::Cell SessionCells::soft(const SessionLimits &limits, const QString &item)
{
    if (isResourceItem(item)) {
        return cellOf(limits.soft(item), item);
    }
    if (isSettingItem(limits, item)) {
        const SessionLimits::Setting value = setting(limits, item);
        return {SessionLimits::settingText(item, value), sourceText(value.source), value.source.kind == SessionLimits::Source::Line};
    }
    return Cell();
}

SessionCells::Cell SessionCells::hard(const SessionLimits &limits, const QString &item)
{
    return isResourceItem(item) ? cellOf(limits.hard(item), item) : Cell();
}

bool SessionCells::disagrees(const SessionLimits &limits, const QString &item, const QVariant &configured)
{
    if (!limits.isValid() || !(isResourceItem(item) || isSettingItem(limits, item))) {
        return false;
    }
    if (isSettingItem(limits, item)) {
        const SessionLimits::Setting value = setting(limits, item);
        const bool fromLine = value.source.kind == SessionLimits::Source::Line;
        // With nothing configured, a value the module sets by itself is no disagreement; only one
        // that comes from a line is.
        return configured.isValid() ? !settingMatches(value, item, configured) : fromLine;
    }
    const SessionLimits::Value soft = limits.soft(item);
    const SessionLimits::Value hard = limits.hard(item);
    if (!configured.isValid()) {
        // Either limit is enough here, as a line may set just one of the two.
        return soft.source.kind == SessionLimits::Source::Line || hard.source.kind == SessionLimits::Source::Line;
    }
    // One configured value stands against two limits, so one match is enough: if lines set soft
    // 1024 and hard 4096, a configured 4096 agrees and 2048 does not.
    return !matches(soft, item, configured) && !matches(hard, item, configured);
}

QString SessionCells::disagreementText(const SessionLimits &limits, const QString &item)
{
    const Cell softCell = soft(limits, item);
    const Cell hardCell = hard(limits, item);
    if (hardCell.text.isEmpty()) {
        return i18nc("@info:tooltip", "pam_limits decides differently: it sets %1 (%2).", softCell.text, softCell.toolTip);
    }
    return i18nc("@info:tooltip",
                 "pam_limits decides differently: it sets the soft limit to %1 (%2) and the hard limit to %3 (%4).",
                 softCell.text,
                 softCell.toolTip,
                 hardCell.text,
                 hardCell.toolTip);
}

QString SessionCells::sourceText(const SessionLimits::Source &source)
{
    switch (source.kind) {
    case SessionLimits::Source::Line:
        // simplified() folds tabs and runs of spaces, so a line aligned in columns reads as plain
        // text in the tool tip.
        return i18nc("@info:tooltip file:line and the text of the line", "set by %1: %2", source.toString(), source.text.simplified());
    case SessionLimits::Source::InitLimit:
        return i18nc("@info:tooltip", "reset to the limit of init (/proc/1/limits)");
    case SessionLimits::Source::ModuleDefault:
        return i18nc("@info:tooltip", "the module's built-in value");
    case SessionLimits::Source::None:
        break;
    }
    return i18nc("@info:tooltip", "left as the session finds it");
}
