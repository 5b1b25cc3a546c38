/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLIMITSRULES_H
#define KELMOUSERSQT_PAMLIMITSRULES_H

#include "pamgroupmembership.h"
#include "pamkernellimits.h"
#include "sessionlimits.h"

#include <QByteArray>
#include <QList>

#include <sys/types.h>

/// The kinds of domain, from the most specific; a line sets a value only when
/// its kind is at most as specific as that of what set it so far.
enum PamSourceClass {
    PamClassUser = 0,
    PamClassGroup = 1,
    PamClassAllGroup = 2,
    PamClassAll = 3,
    PamClassDefault = 4,
    PamClassKernel = 5,
    PamClassNone = 6,
};

/// The soft or the hard part of one rlimit as the module holds it.
struct PamLimitPart {
    quint64 value = 0;
    int sourceClass = PamClassNone;
    SessionLimits::Source source;
};

/// What the module has worked out so far (its struct pam_limit_s).
struct PamLimitsState {
    PamLimitPart soft[pamRlimitCount];
    PamLimitPart hard[pamRlimitCount];

    bool prioritySet = false;
    int priority = 0;
    SessionLimits::Source prioritySource;

    bool noNewPrivsSet = false;
    bool noNewPrivs = false;
    SessionLimits::Source noNewPrivsSource;

    QByteArray chrootDir;
    SessionLimits::Source chrootSource;

    int loginLimit = -2;
    int loginClass = PamClassNone;
    SessionLimits::Source loginSource;
    bool countsSystemLogins = false;
};

/// The account as the module looks it up with getpwnam().
struct PamAccount {
    QByteArray name;
    uid_t uid = 0;
    gid_t gid = 0;
};

/**
 * The lines of one configuration file, applied to the state as the module's
 * parse_config_file() and process_limit() of one rule set do.
 */
class PamLimitsRules
{
public:
    /// @p nrOpenPath is the file whose number "unlimited" nofile becomes.
    PamLimitsRules(SessionLimits::RuleSet ruleSet, const PamAccount &account, const QString &nrOpenPath);

    /**
     * Applies @p content, the text of @p fileName, to @p state, and appends
     * the lines the module passes over, for any account, to @p ignored.
     * @return false when a "<domain> -" line for the account stopped the
     *         reading; @p stopLine then names it
     */
    bool applyFile(const QString &fileName,
                   const QByteArray &content,
                   PamLimitsState &state,
                   QList<SessionLimits::IgnoredLine> &ignored,
                   SessionLimits::Source &stopLine);

private:
    struct Columns;
    struct Range;
    struct Effect;

    static Range parseRange(const QByteArray &domain);
    Columns splitColumns(const QByteArray &line) const;
    int matchingClass(const QByteArray &domain, const Range &range);
    bool stopsReading(const QByteArray &domain, const Range &range);
    Effect interpret(const Columns &columns, int sourceClass) const;
    void applyLine(const Columns &columns,
                   const Range &range,
                   const SessionLimits::Source &source,
                   PamLimitsState &state,
                   QList<SessionLimits::IgnoredLine> &ignored);
    void apply(const Effect &effect, int sourceClass, const SessionLimits::Source &source, PamLimitsState &state) const;
    quint64 toSetrlimitUnits(int item, quint64 value, int number) const;
    static void
    report(const SessionLimits::Source &source, SessionLimits::IgnoreReason reason, const QString &text, QList<SessionLimits::IgnoredLine> &ignored);

    SessionLimits::RuleSet m_ruleSet;
    PamAccount m_account;
    bool m_root;
    QString m_nrOpenPath;
    PamGroupMembership m_membership;
};

/// The text of a configuration file's line, for display.
QString pamLineText(const QByteArray &bytes);

#endif
