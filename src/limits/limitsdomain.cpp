/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitsdomain.h"

#include <QRegularExpression>

namespace
{
// Converts a run of digits; false for one that does not fit in an ID.
bool toId(const QString &digits, unsigned int *id)
{
    bool ok = false;
    *id = digits.toUInt(&ok, 10);
    return ok;
}
}

LimitsDomain::LimitsDomain(const QString &minimum, const QString &maximum)
    : m_minimum(minimum)
    , m_maximum(maximum)
{
}

LimitsDomain LimitsDomain::fromMatch(const QRegularExpressionMatch &match)
{
    if (!match.hasMatch()) {
        return LimitsDomain();
    }
    return LimitsDomain(match.captured(1), match.captured(2));
}

LimitsDomain LimitsDomain::uidForm(const QString &domain)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]*):([0-9]*)"));
    return fromMatch(pattern.match(domain));
}

LimitsDomain LimitsDomain::gidForm(const QString &domain)
{
    static const QRegularExpression pattern(QStringLiteral("^@([0-9]*):([0-9]*)"));
    return fromMatch(pattern.match(domain));
}

bool LimitsDomain::contains(unsigned int id) const
{
    // A number too large for an ID is not read as 0: that would turn a range
    // meant for nobody into one for everybody.
    unsigned int minimum = 0;
    unsigned int maximum = 0;
    if ((hasMinimum() && !toId(m_minimum, &minimum)) || (hasMaximum() && !toId(m_maximum, &maximum))) {
        return false;
    }
    if (hasMinimum() && hasMaximum()) {
        return minimum <= id && id <= maximum;
    }
    if (hasMinimum()) {
        return id >= minimum;
    }
    if (hasMaximum()) {
        return id == maximum;
    }
    return false;
}
