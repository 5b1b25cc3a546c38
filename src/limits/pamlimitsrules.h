/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLIMITSRULES_H
#define KELMOUSERSQT_PAMLIMITSRULES_H

#include "pamgroupmembership.h"
#include "pamkernellimits.h"
#include "pamlinereader.h"
#include "pamlines.h"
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

/// What set a value, kept as the bytes read until an answer needs its text.
struct PamSource {
    SessionLimits::Source::Kind kind = SessionLimits::Source::None;
    QString file;
    int line = 0;
    QByteArray bytes;

    SessionLimits::Source toSource() const;
};

/// The soft or the hard part of one rlimit as the module holds it.
struct PamLimitPart {
    quint64 value = 0;
    int sourceClass = PamClassNone;
    PamSource source;
};

/// What the module has worked out so far (its struct pam_limit_s).
struct PamLimitsState {
    PamLimitPart soft[pamRlimitCount];
    PamLimitPart hard[pamRlimitCount];

    bool prioritySet = false;
    int priority = 0;
    PamSource prioritySource;

    bool noNewPrivsSet = false;
    bool noNewPrivs = false;
    PamSource noNewPrivsSource;

    QByteArray chrootDir;
    PamSource chrootSource;

    int loginLimit = -2;
    int loginClass = PamClassNone;
    PamSource loginSource;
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
    /// The lines passed over that an answer lists; the rest are counted.
    static constexpr int listedIgnoredLines = 1000;

    /// @p nrOpen is the number "unlimited" nofile becomes; false where the
    /// module has none (fs.nr_open could not be read).
    PamLimitsRules(SessionLimits::RuleSet ruleSet, const PamAccount &account, bool hasNrOpen, quint64 nrOpen);

    /// The size of the module's line buffer, 0 where it reads by getline().
    int lineBufferSize() const;

    /**
     * Applies the lines of @p reader, the file @p fileName, to @p state,
     * and lists the lines the module passes over, for any account, in
     * @p ignored (the first listedIgnoredLines of them; @p ignoredCount
     * counts them all).
     * @return false when a "<domain> -" line for the account stopped the
     *         reading; @p stopLine then names it
     */
    bool applyFile(const QString &fileName,
                   PamLineReader &reader,
                   PamLimitsState &state,
                   QList<SessionLimits::IgnoredLine> &ignored,
                   int &ignoredCount,
                   PamSource &stopLine);

private:
    struct ReadLine;
    struct Columns;
    struct Range;
    struct Effect;

    static Range parseRange(const PamBytes &domain);
    // false where nothing is left of the line once the module has cut it
    bool splitColumns(const PamBytes &read, Columns &columns) const;
    void lowerColumns(Columns &columns);
    int matchingClass(const PamBytes &domain, const Range &range);
    bool stopsReading(const PamBytes &domain, const Range &range);
    Effect interpret(const Columns &columns, int sourceClass) const;
    void applyLine(const Columns &columns, const Range &range, const ReadLine &line, PamLimitsState &state);
    void apply(const Effect &effect, int sourceClass, const Columns &columns, const ReadLine &line, PamLimitsState &state) const;
    quint64 toSetrlimitUnits(int item, quint64 value, int number) const;
    // Whether a reason is worth working out: the list has room.
    bool listsIgnored() const;
    void report(const ReadLine &line, SessionLimits::IgnoreReason reason, const Columns &columns);

    SessionLimits::RuleSet m_ruleSet;
    PamAccount m_account;
    bool m_root;
    bool m_hasNrOpen;
    quint64 m_nrOpen;
    PamGroupMembership m_membership;
    // Of the file being applied.
    QList<SessionLimits::IgnoredLine> *m_ignored = nullptr;
    int *m_ignoredCount = nullptr;
    // The lower-case columns of a line that has capitals, kept from line to
    // line so that they cost no allocation each.
    QByteArray m_typeStorage;
    QByteArray m_itemStorage;
    QByteArray m_valueStorage;
};

/// The text of a configuration file's line, for display.
QString pamLineText(const QByteArray &bytes);

#endif
