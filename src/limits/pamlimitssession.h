/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLIMITSSESSION_H
#define KELMOUSERSQT_PAMLIMITSSESSION_H

#include "pamlimitsrules.h"
#include "sessionlimits.h"
#include "sessionlimits_p.h"

#include <optional>

/**
 * The module's pam_sm_open_session() without its system calls: the starting
 * values, the files in the module's order, and what setup_limits() would set
 * and refuse.
 */
class PamLimitsSession
{
public:
    /// @p runningAsRoot: whether a file this process may not read is one the
    /// module would not read either (as for the module itself, which runs as
    /// root), or one it would, which leaves the answer unknown.
    PamLimitsSession(const SessionLimits::Options &options, const PamAccount &account, bool runningAsRoot);

    /// Works the answer out into @p result.
    void run(SessionLimitsPrivate &result);

    /// Where the module reads its files.
    static QString limitsConfPath();
    static QString limitsDropInDirectory();

private:
    enum FileOutcome {
        FileRead,
        FileMissing,
        FileStopped,
        FileRefused,
        FileUnknown,
    };

    void startFromInherited();
    bool startFromInitLimits();
    bool readNrOpen(bool &found, quint64 &nrOpen);
    bool isHiddenFromThisUser(const QString &procFile, int error) const;
    FileOutcome readConfiguration(const QByteArray &localPath, bool mustExist);
    bool listDropIns(QList<QByteArray> &paths);
    void setUp();
    void decideSession();
    void checkChroot();
    void refuse(const QString &reason, SessionLimits::RefusalStage stage);
    void leaveUnknown(const QString &path);
    void leaveUnknown(const QString &path, const QString &why);

    SessionLimits::Options m_options;
    PamAccount m_account;
    bool m_runningAsRoot;
    std::optional<PamLimitsRules> m_rules;
    PamLimitsState m_state;
    quint64 m_inheritedSoft[pamRlimitCount] = {};
    quint64 m_inheritedHard[pamRlimitCount] = {};
    // Given by the tool, rather than this process's own.
    bool m_inheritedKnown[pamRlimitCount] = {};
    SessionLimitsPrivate *m_result = nullptr;
};

#endif
