/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_LIMITSJSONREPORT_H
#define KELMOLIMITS_LIMITSJSONREPORT_H

#include <KelmoUsersQt/sessionlimits.h>

#include <QByteArray>
#include <QString>

/**
 * The answer of kelmo-limits --json: what pam_limits sets for one account,
 * as one JSON object whose shape shape() gives.
 */
class LimitsJsonReport
{
public:
    LimitsJsonReport() = delete;

    /// @return the JSON document for @p limits, which must be valid
    static QByteArray write(const SessionLimits &limits);

    /// @return the shape of the document, for --help (not translated: the
    ///         names are the interface)
    static QString shape();

    /// @return the name that "ruleSet" and --rules give @p ruleSet
    static QString ruleSetKey(SessionLimits::RuleSet ruleSet);
};

#endif
