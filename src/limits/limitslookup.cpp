/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "limitsdomain.h"
#include "limitssyntax.h"

#include <algorithm>

namespace
{
// The value of the first record for @p item whose domain @p applies to, or
// an invalid QVariant if there is none. (Not a null one: what isNull() means
// differs between Qt 5 and Qt 6.)
template<typename Predicate>
QVariant firstMatch(const QList<LimitsField> &fields, const QString &item, Predicate applies)
{
    for (const LimitsField &field : fields) {
        if (field.item == item && applies(field.domain)) {
            return field.value;
        }
    }
    return QVariant();
}

// The value for the first of @p groupNames, in their order, that has a line
// of its own as @p prefix and the name.
QVariant firstGroupMatch(const LimitsParser &parser, QLatin1Char prefix, const QStringList &groupNames, const QString &item)
{
    for (const QString &groupName : groupNames) {
        QVariant value = parser.findField(prefix + groupName, item);
        if (value.isValid()) {
            return value;
        }
    }
    return QVariant();
}

// The GID ranges look at the primary group only, the exact form ("@:GID")
// at every group of the user.
bool gidFormApplies(const LimitsDomain &form, const UserInfo &user)
{
    if (form.hasMinimum()) {
        return form.contains(user.gid());
    }
    const QList<GroupInfo> &groups = user.groups();
    return std::any_of(groups.cbegin(), groups.cend(), [&form](const GroupInfo &group) {
        return form.contains(group.gid());
    });
}

const QString &maxLogins()
{
    static const QString item = QStringLiteral("maxlogins");
    return item;
}
}

const QString &LimitsSyntax::wildcard()
{
    static const QString domain = QStringLiteral("*");
    return domain;
}

QVariant LimitsParser::findField(const QString &domain, const QString &item) const
{
    return firstMatch(m_fields, item, [&domain](const QString &fieldDomain) {
        return fieldDomain == domain;
    });
}

QVariant LimitsParser::getItem(const UserInfo &user, const QString &item) const
{
    QVariant value = findField(user.name(), item);
    if (value.isValid()) {
        return value;
    }
    // Only a line naming root itself limits root.
    if (user.name() == QLatin1String("root")) {
        return QVariant();
    }

    const QStringList groupNames = user.groupNames();
    value = firstGroupMatch(*this, QLatin1Char('@'), groupNames, item);
    if (!value.isValid() && item == maxLogins()) {
        value = firstGroupMatch(*this, QLatin1Char('%'), groupNames, item);
    }
    if (!value.isValid()) {
        value = firstMatch(m_fields, item, [&user](const QString &domain) {
            return LimitsDomain::uidForm(domain).contains(user.uid());
        });
    }
    if (!value.isValid()) {
        value = firstMatch(m_fields, item, [&user](const QString &domain) {
            return gidFormApplies(LimitsDomain::gidForm(domain), user);
        });
    }
    return value.isValid() ? value : findField(LimitsSyntax::wildcard(), item);
}

QVariant LimitsParser::getItem(const GroupInfo &group, const QString &item) const
{
    QVariant value = findField(QLatin1Char('@') + group.name(), item);
    if (!value.isValid() && item == maxLogins()) {
        value = findField(QLatin1Char('%') + group.name(), item);
    }
    if (!value.isValid()) {
        // The exact form "@:GID" counts too, as it does for the group's members.
        value = firstMatch(m_fields, item, [&group](const QString &domain) {
            return LimitsDomain::gidForm(domain).contains(group.gid());
        });
    }
    return value.isValid() ? value : findField(LimitsSyntax::wildcard(), item);
}
