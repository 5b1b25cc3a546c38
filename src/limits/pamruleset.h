/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMRULESET_H
#define KELMOUSERSQT_PAMRULESET_H

#include "sessionlimits.h"

#include <QByteArray>

namespace PamRuleSet
{
/**
 * The rule set of the "libpam-modules" package that @p status (the text of
 * dpkg's status file) lists as installed.
 * @return false when the package is not installed there, or has no version
 */
bool fromDpkgStatus(const QByteArray &status, SessionLimits::RuleSet &ruleSet);

/// The rule set of the package version @p version, such as "1.5.2-6+deb12u1".
SessionLimits::RuleSet fromPackageVersion(const QByteArray &version);

/// The rules of the release the library was built on.
SessionLimits::RuleSet ofBuild();

/// What SessionLimits::installedRuleSet() answers, from the status file @p path.
SessionLimits::RuleSet installed(const QString &path);
}

#endif
