/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SESSIONLIMITS_P_H
#define KELMOUSERSQT_SESSIONLIMITS_P_H

#include "sessionlimits.h"

#include <QSet>
#include <QSharedData>

class SessionLimitsPrivate : public QSharedData
{
public:
    bool valid = false;
    QString errorString;
    SessionLimits::RuleSet ruleSet = SessionLimits::Debian13;
    QString userName;
    unsigned int uid = 0;

    // By item name; an item missing here is inherited.
    QHash<QString, SessionLimits::Value> soft;
    QHash<QString, SessionLimits::Value> hard;
    // The items whose soft value the module lowers to the hard one.
    QSet<QString> softLowered;

    SessionLimits::Setting priority;
    SessionLimits::Setting noNewPrivs;
    SessionLimits::Setting chroot;
    SessionLimits::Setting loginLimit;
    bool loginsCountedPerUser = true;

    bool sessionAllowed = true;
    QString refusalReason;
    SessionLimits::RefusalStage refusalStage = SessionLimits::NotRefused;
    SessionLimits::Source stopLine;
    QStringList filesRead;
    QList<SessionLimits::IgnoredLine> ignoredLines;
    int ignoredLineCount = 0;
};

#endif
