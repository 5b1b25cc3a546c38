/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LIMITSDOMAIN_H
#define KELMOUSERSQT_LIMITSDOMAIN_H

#include <QString>

class QRegularExpressionMatch;

/**
 * The numeric forms of the domain column of a limits line: "min:max" for a
 * range of UIDs and "@min:max" for a range of GIDs, where either number may
 * be left out. Only the start of the domain is looked at: anything after the
 * second number is ignored.
 *
 * Internal to the library.
 */
class LimitsDomain
{
public:
    /// Not a form at all: it contains no ID, as a lone colon does not.
    LimitsDomain() = default;

    /// The domain as a UID form or, when it is none, an empty form, which contains no ID.
    static LimitsDomain uidForm(const QString &domain);
    /// The domain as a GID form or, when it is none, an empty form, which contains no ID.
    static LimitsDomain gidForm(const QString &domain);

    /// The digits before the colon, exactly as written; empty when absent.
    const QString &minimum() const
    {
        return m_minimum;
    }

    /// The digits after the colon, exactly as written; empty when absent.
    const QString &maximum() const
    {
        return m_maximum;
    }

    bool hasMinimum() const
    {
        return !m_minimum.isEmpty();
    }

    bool hasMaximum() const
    {
        return !m_maximum.isEmpty();
    }

    /**
     * Whether @p id lies in the range: between both numbers, from the minimum
     * on, or equal to a lone maximum. A lone colon, or a number too large for
     * an ID, matches nothing.
     */
    bool contains(unsigned int id) const;

private:
    LimitsDomain(const QString &minimum, const QString &maximum);
    static LimitsDomain fromMatch(const QRegularExpressionMatch &match);

    QString m_minimum;
    QString m_maximum;
};

#endif // KELMOUSERSQT_LIMITSDOMAIN_H
