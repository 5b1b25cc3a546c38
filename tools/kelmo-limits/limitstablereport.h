/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_LIMITSTABLEREPORT_H
#define KELMOLIMITS_LIMITSTABLEREPORT_H

#include <QString>

class SessionLimits;

/**
 * The answer of kelmo-limits for people: a table of the resource items with
 * their soft and hard values and where each comes from, the session-wide
 * settings, the verdict on the session and the lines passed over.
 */
class LimitsTableReport
{
public:
    LimitsTableReport() = delete;

    /// @return the translated report for @p limits, which must be valid
    static QString write(const SessionLimits &limits);

    /**
     * @return @p text with each control character written as "\xNN", so
     *         that a line of a configuration file cannot move the cursor or
     *         change the colours of the terminal it is shown in
     */
    static QString printable(const QString &text);
};

#endif
