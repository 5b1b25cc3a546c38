/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include "limitsdomain.h"
#include "limitssyntax.h"

#include <KLocalizedString>

#include <QHash>

// Turns the raw columns of a limits line into translated text for display. Items look up their
// description, and a value gets the unit of its item's type from valueType(). Domains go through a
// fixed chain: user ID forms, group ID forms, the wildcard, a group name, and last a user name.
// Items and types without a description come back as they were given.
QString LimitsParser::itemToolTip(const QString &item)
{
    const QString description = m_fieldDescriptionsMap.value(item).description;
    return description.isEmpty() ? item : description;
}

QString LimitsParser::valueToString(const QVariant &value, const QString &item)
{
    // KLocalizedString::subs(int) would group the digits for the locale
    // ("2,147,483,647"); the plain number is what the file holds.
    const QString number = QString::number(value.toInt());
    switch (valueType(item)) {
    case Bytes:
        return i18n("%1 Bytes", number);
    case Kilobytes:
        return i18n("%1 KB", number);
    case Minutes:
        return i18n("%1 Minutes", number);
    case Boolean:
        return value.toInt() == 1 ? i18n("Enabled") : i18n("Disabled");
    // The variant's own text, not the number: a path would have become 0 there.
    default:
        return value.toString();
    }
}

QString LimitsParser::domainToolTip(const QString &domain)
{
    const LimitsDomain uids = LimitsDomain::uidForm(domain);
    // Both bounds are tested first, since each of the single-bound tests below would match a full
    // range too.
    if (uids.hasMinimum() && uids.hasMaximum()) {
        return i18n("User UID range from %1 to %2", uids.minimum(), uids.maximum());
    }
    if (uids.hasMinimum()) {
        return i18n("Users with UID greater than or equal to %1", uids.minimum());
    }
    // A maximum without a minimum stands for that one ID, not for everything up to it.
    if (uids.hasMaximum()) {
        return i18n("User with UID equal to %1", uids.maximum());
    }

    const LimitsDomain gids = LimitsDomain::gidForm(domain);
    if (gids.hasMinimum() && gids.hasMaximum()) {
        return i18n("Group GID range from %1 to %2", gids.minimum(), gids.maximum());
    }
    if (gids.hasMinimum()) {
        return i18n("Groups with GID greater than or equal to %1", gids.minimum());
    }
    if (gids.hasMaximum()) {
        return i18n("Group with GID equal to %1", gids.maximum());
    }

    if (domain == LimitsSyntax::wildcard()) {
        return i18n("All users");
    }
    // The group ID forms were ruled out above, so what follows the @ is a name: "@staff" shows as
    // "staff".
    if (domain.startsWith(QLatin1Char('@'))) {
        return i18n("Group name: \"%1\"", domain.mid(1));
    }
    return i18n("User name: \"%1\"", domain);
}

QString LimitsParser::typeToolTip(const QString &type)
{
    // Built on the first call and kept, so the texts stay in the language in use then.
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("soft"), i18n("This is the soft resource limit.<br>This type of limits is used by default and can be changed by the user.")},
        {QStringLiteral("hard"), i18n("This is the hard resource limit.<br>The user cannot raise his requirement of system resource above this value.")},
        {QStringLiteral("-"),
         i18n("Enforcing both soft and hard resource limits together.<br>This means, that this limit is used by default and cannot be changed upward by "
              "user.")},
    };
    return descriptions.value(type, type);
}
