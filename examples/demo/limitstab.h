/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_LIMITSTAB_H
#define KELMOUSERSDEMO_LIMITSTAB_H

#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/sessionlimits.h>

#include <QWidget>

class GroupInfo;
class LimitsLinesModel;
class LimitsTableModel;
class UserInfo;

namespace Ui
{
class LimitsTab;
}

/**
 * The machine's resource limits: every item with the value that applies to
 * the current account or group, and the configured lines they come from.
 * For an account, also what pam_limits sets when it opens a session, and
 * whether it allows one. A file that could not be read is said so above
 * the tables.
 */
class LimitsTab : public QWidget
{
    Q_OBJECT

public:
    explicit LimitsTab(QWidget *parent = nullptr);
    ~LimitsTab() override;

    /// The limits as last read by reload(), for the other tabs to look up.
    const LimitsParser &limits() const;

    /**
     * Reads the limits files anew and shows the lines; the reader's error,
     * if any, stays on screen until the next reload().
     *
     * @return whether every file was read
     */
    bool reload();

    /// Shows the values that apply to @p user.
    void showUser(const UserInfo &user);
    /// Shows the values that apply to @p group.
    void showGroup(const GroupInfo &group);

    /// The module's options and rules for what a session gets, from the
    /// next showUser() on.
    void setSessionOptions(const SessionLimits::Options &options);

private:
    static QString sessionText(const SessionLimits &session);

    Ui::LimitsTab *ui;
    LimitsParser m_limits;
    LimitsTableModel *m_itemsModel;
    LimitsLinesModel *m_linesModel;
};

#endif
