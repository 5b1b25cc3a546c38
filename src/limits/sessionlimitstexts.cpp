/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/sessionlimits.h>

#include <KLocalizedString>

namespace
{
const quint64 bytesPerKilobyte = 1024;
const quint64 secondsPerMinute = 60;
// RLIMIT_NICE holds 20 minus the nice level, 1 to 40 for the levels 19 to -20.
const qint64 niceBase = 20;

QString inheritedText()
{
    return i18nc("@item:intable limit value left as the session finds it", "inherited");
}

// KLocalizedString::subs() of a number would group its digits for the
// locale; limits.conf holds the plain number, and so does the text.
QString bytesText(quint64 bytes)
{
    return i18nc("@item:intable limit value in bytes", "%1 bytes", QString::number(bytes));
}

QString numberText(const QString &item, quint64 number)
{
    switch (LimitsParser::valueType(item)) {
    case LimitsParser::Bytes:
        return bytesText(number);
    case LimitsParser::Kilobytes:
        // Where init's limit or the calling process set a size that is no
        // whole number of KB, KB would round it.
        if (number % bytesPerKilobyte == 0) {
            return i18n("%1 KB", QString::number(number / bytesPerKilobyte));
        }
        return bytesText(number);
    case LimitsParser::Minutes:
        if (number % secondsPerMinute == 0) {
            return i18n("%1 Minutes", QString::number(number / secondsPerMinute));
        }
        return i18nc("@item:intable limit value in seconds", "%1 seconds", QString::number(number));
    default:
        break;
    }
    if (item == QLatin1String("nice") && number <= quint64(2 * niceBase)) {
        return QString::number(niceBase - qint64(number));
    }
    if (item == QLatin1String("rttime")) {
        return i18nc("@item:intable limit value in microseconds", "%1 µs", QString::number(number));
    }
    return QString::number(number);
}
}

QString SessionLimits::valueText(const QString &item, const Value &value)
{
    switch (value.state) {
    case Value::Inherited:
        break;
    case Value::Unlimited:
        return i18nc("@item:intable limit value", "unlimited");
    case Value::Limited:
        return numberText(item, value.number);
    }
    return inheritedText();
}

QString SessionLimits::settingText(const QString &item, const Setting &setting)
{
    if (!setting.value.isValid()) {
        return inheritedText();
    }
    if (item == QLatin1String("nonewprivs")) {
        return LimitsParser::valueToString(setting.value.toBool() ? 1 : 0, item);
    }
    if ((item == QLatin1String("maxlogins") || item == QLatin1String("maxsyslogins")) && setting.value.toInt() < 0) {
        return i18nc("@item:intable login limit", "unlimited");
    }
    return setting.value.toString();
}
