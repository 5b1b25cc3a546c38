/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_GROUPSTAB_H
#define KELMOUSERSDEMO_GROUPSTAB_H

#include <KelmoUsersQt/groupinfo.h>

#include <QWidget>

class GroupListModel;
class LimitsParser;
class LimitsTableModel;
class QModelIndex;
class QSortFilterProxyModel;

namespace Ui
{
class GroupsTab;
}

/**
 * Every group behind a filter combo box and a search field; the record of
 * the current group, the limits that apply to it, and its members as
 * UserSelectDialog lets the person choose them.
 */
class GroupsTab : public QWidget
{
    Q_OBJECT

public:
    /// @p limits must outlive the tab.
    explicit GroupsTab(const LimitsParser *limits, QWidget *parent = nullptr);
    ~GroupsTab() override;

    /**
     * Shows the rows of @p model, which the tab takes over. Call once, with a
     * model of this thread.
     */
    void setModel(GroupListModel *model);

    /**
     * Makes the group @p name current, showing every group when the filter
     * hides it; with no such group, the first row shown.
     *
     * @return whether some group is current now
     */
    bool selectGroup(const QString &name);

    /// @return the current group, or the empty record
    const GroupInfo &currentGroup() const;

Q_SIGNALS:
    /// A new group is current.
    void groupSelected(const GroupInfo &group);

private Q_SLOTS:
    void on_chooseMembersButton_clicked();

private:
    void showGroup(const QModelIndex &index);
    void addFilterItems();

    Ui::GroupsTab *ui;
    GroupListModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy;
    LimitsTableModel *m_limits;
    GroupInfo m_group;
};

#endif
