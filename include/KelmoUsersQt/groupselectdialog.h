/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPSELECTDIALOG_H
#define KELMOUSERSQT_GROUPSELECTDIALOG_H

#include "kelmousersqt_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class GroupListModel;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;

namespace Ui
{
class GroupSelectDialog;
}

/**
 * @class GroupSelectDialog groupselectdialog.h <KelmoUsersQt/GroupSelectDialog>
 *
 * Lets the user pick local groups, for instance the groups of an account.
 *
 * @snippet groupselectdialog.cpp pick one
 *
 * The groups are rows of a GroupListModel, owned by the dialog, behind a
 * sort-and-filter proxy: a combo box chooses the model's filter (which also
 * clears the search field) and the search field keeps the rows whose name
 * contains its text, taken literally and case-sensitively.
 *
 * In the normal mode every group has a check box; in the single-selection
 * mode there are none and selectedGroupName() follows the current row. A
 * double-click on a row picks that group and accepts the dialog at once.
 *
 * The dialog writes nothing: once it has been accepted, the tool reads
 * selectedGroupNames(), selectedGroupName() or activatedGroupName() and
 * stores the choice itself.
 *
 * @par Default filter
 * The filter starts at "All" (GroupListModel's default), where
 * UserSelectDialog's starts at "Ordinary".
 *
 * @par Single selection, side by side with the other dialog
 * The two dialogs differ in one result of the single-selection mode:
 * | call | UserSelectDialog | GroupSelectDialog |
 * |---|---|---|
 * | selected...Name(), normal mode | the first ticked name | the first ticked name |
 * | selected...Names(), normal mode | the ticked names | the ticked names |
 * | selected...Name(), single selection | the current row | the current row |
 * | selected...Names(), single selection | a list of one: the current row (a null string when none is current) | the ticks, as they stood when the mode was switched on, not the current row |
 * | current...Name(), either mode | the current row | the current row |
 * A tool that handles both alike reads selectedUserName() and
 * selectedGroupName() (or currentUserName() and currentGroupName()) in the
 * single-selection mode.
 *
 * @par Icons and log messages
 * The rows show GroupListModel's theme icons "group" and "group-system".
 * The dialog logs nothing itself; its model builds GroupInfo records, which
 * warn in the default category where "/etc/group" or "/etc/passwd" cannot
 * be read. See GroupInfo for how a tool silences them.
 *
 * @par Directory sites
 * Where groups also live in a directory (through sssd or nslcd), the rows
 * are the local groups plus the directory groups among the names handed
 * in, the locked one included: for a directory account, the groups of
 * UserInfo::groupNames() are all shown, ticked, and returned. A directory
 * group is picked by typing its exact name in the search field: once the
 * typing pauses, that one name is looked up (never the whole directory,
 * never once per keystroke), and if another source than /etc/group holds
 * it, it appears as a row to tick or choose. Such rows carry a tool tip
 * and the theme's emblem "network-workgroup" (else "emblem-shared");
 * GroupListModel::LocalRole and GroupInfo::isLocal() tell them apart.
 */
class KELMOUSERSQT_EXPORT GroupSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /**
     * Builds the dialog for choosing groups with @p primaryGroupName
     * locked (an account's primary group, when its groups are chosen): its
     * tick cannot be changed. The groups named in @p selectedNames start
     * ticked. The filter starts at "All".
     *
     * @param primaryGroupName the name of the locked group
     * @param selectedNames the names ticked at the start
     * @param parent the parent widget, or null
     */
    GroupSelectDialog(const QString &primaryGroupName, const QStringList &selectedNames, QWidget *parent = nullptr);

    /**
     * Builds the dialog with no group locked and nothing ticked.
     *
     * @param parent the parent widget, or null
     */
    explicit GroupSelectDialog(QWidget *parent = nullptr);

    /// Deletes the form; the widgets, the model and the proxy go with the
    /// dialog, their Qt parent.
    ~GroupSelectDialog() override;

    /**
     * Switches between the normal mode (check boxes) and the
     * single-selection mode (none; selectedGroupName() follows the current
     * row). Ticks are kept across the switch. The view's own selection mode
     * stays as it is.
     */
    void setSingleSelectionMode(bool singleSelectionMode);

    /// @return whether the dialog is in the single-selection mode
    bool singleSelectionMode() const;

    /**
     * @return the name of the group last double-clicked, or a null string
     *         when there was none
     */
    QString activatedGroupName() const;

    /**
     * @return in the single-selection mode the name of the current row's
     *         group; otherwise the first of selectedGroupNames(). A null
     *         string when there is none.
     */
    QString selectedGroupName() const;

    /**
     * @return in either mode, the ticked names that are groups, in name
     *         order except for the locked group, which comes first when
     *         ticked. In the single-selection mode, which has no check
     *         boxes, these are the ticks as they stood when that mode was
     *         switched on (those given at construction unless changed
     *         before), not the current row.
     */
    QStringList selectedGroupNames() const;

    /**
     * The dialog's model, for what the form offers no control of: ticking
     * or unticking names (@ref GroupListModel::setSelectedGroupName()), a filter
     * chosen in code (@ref GroupListModel::setFilter(); the combo box follows it),
     * a name not yet created (GroupListModel::setNewGroupName()), or a reload after
     * the tool changed the account databases. Its rows stand behind a
     * sort-and-filter proxy: an index of view() is not one of the model's.
     *
     * @snippet groupselectdialog.cpp model
     *
     * @return the model, owned by the dialog and valid as long as it is
     */
    GroupListModel *model() const;

    /**
     * The tree view of the rows, for a tool that sizes or sorts its columns
     * or reads its selection itself. Its model is the proxy in front of
     * model(): map its indexes through
     * QSortFilterProxyModel::mapToSource() before asking model() about
     * them. A tool that replaces its model or its selection model breaks
     * the dialog.
     *
     * @return the view, owned by the dialog and valid as long as it is
     */
    QTreeView *view() const;

    /**
     * @return the name of the group of the view's current row, in either
     *         mode; a null string when no row is current. In the
     *         single-selection mode this is selectedGroupName().
     */
    QString currentGroupName() const;

    /**
     * Makes the row of the group @p name the view's current and only
     * selected row, and scrolls to it, as a click on it would; an empty
     * @p name leaves no row current. Ticks are not changed: in the normal
     * mode, tick through model().
     *
     * A row that the filter or the search text hides cannot be current:
     * choose the filter first (GroupListModel::setFilter() through model()), and
     * clear the search field, which the person at the screen may have
     * typed into.
     *
     * @snippet groupselectdialog.cpp current
     *
     * @param name the name of the group, compared exactly
     * @return @c true when the row is current (or none, for an empty
     *         @p name); @c false, changing nothing, when no row shown has
     *         that name
     */
    bool setCurrentGroupName(const QString &name);

private Q_SLOTS:
    KELMOUSERSQT_NO_EXPORT void on_groupsTreeView_doubleClicked(const QModelIndex &index);

private:
    Ui::GroupSelectDialog *ui;
    GroupListModel *m_model;
    QSortFilterProxyModel *m_proxyModel;
    QString m_activatedGroupName;
    bool m_singleSelectionMode;
};

#endif // KELMOUSERSQT_GROUPSELECTDIALOG_H
