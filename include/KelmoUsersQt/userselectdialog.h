/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERSELECTDIALOG_H
#define KELMOUSERSQT_USERSELECTDIALOG_H

#include "groupinfo.h"
#include "kelmousersqt_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;
class UserListModel;

namespace Ui
{
class UserSelectDialog;
}

/**
 * @class UserSelectDialog userselectdialog.h <KelmoUsersQt/UserSelectDialog>
 *
 * Lets the user pick local accounts, for instance the members of a group.
 *
 * @snippet userselectdialog.cpp members
 *
 * The accounts are rows of a UserListModel, owned by the dialog, behind a
 * sort-and-filter proxy: a combo box chooses the model's filter (which also
 * clears the search field) and the search field keeps the rows whose name
 * contains its text, taken literally and case-sensitively.
 *
 * In the normal mode every account has a check box and the result is the
 * list of ticked names; in the single-selection mode there are no check
 * boxes and the result is the account of the current row. A double-click
 * on a row picks that account and accepts the dialog at once.
 *
 * The dialog writes nothing: once it has been accepted, the tool reads
 * selectedUserNames(), selectedUserName() or activatedUserName() and
 * stores the choice itself.
 *
 * @par Default filter
 * The filter starts at "Ordinary" (UserListModel's default): system
 * accounts are hidden until the person at the screen, or the tool through
 * model(), chooses another filter.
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
 * The rows show UserListModel's theme icons "user" and "user-system"
 * (Debian 13's default theme has no "user-system"). The dialog logs nothing
 * itself; its model builds UserInfo records, which warn in the default
 * category, on a machine without the group "kelmo-admin" once for every
 * account ("GroupInfo: unable to find group entry by name: kelmo-admin").
 * See UserInfo for how a tool silences them.
 *
 * @par Directory sites
 * Where accounts also live in a directory (LDAP, FreeIPA, Active Directory,
 * through sssd or nslcd), the rows are the local accounts plus the
 * directory accounts among the names handed in: a group's directory
 * members are shown, ticked, and stay in selectedUserNames() unless
 * unticked, so a member list written back loses none of them. A directory
 * account is picked by typing its exact name in the search field: once the
 * typing pauses, that one name is looked up (never the whole directory,
 * never once per keystroke), and if another source than /etc/passwd holds
 * it, it appears as a row to tick or, in the single-selection mode, to
 * choose. Such rows carry a tool tip and the theme's emblem
 * "network-workgroup" (else "emblem-shared"); UserListModel::LocalRole and
 * UserInfo::isLocal() tell them apart.
 *
 * @par Large sites
 * Built for a group, the dialog's model asks the passwd database in every
 * UserListModel::flags() call, and its view calls that twice per row at
 * each layout (opening, a filter change, a keystroke in the search field)
 * and once per visible cell at each paint. Over /etc/passwd alone that
 * grows with the square of the accounts: with 10000 local accounts, opening
 * the dialog took 17 s, a filter change 15 s and a keystroke 5.5 s on a
 * 15-core virtual machine (BENCHMARKS.md). With nscd running and its cache
 * warm, they took 0.1 s, 0.035 s and 0.04 s. Sites with many local accounts
 * should run nscd (or another caching name service). Right after nscd
 * starts, or after /etc/passwd changes, its cache is empty and the first
 * such steps cost nearly as much as without it. The dialog for no group
 * asks nothing. The view lays its rows out once per opening, whatever the
 * tool sets before show() (setSingleSelectionMode(), a font, a style or
 * style sheet), and selecting every row asks only the rows in sight.
 */
class KELMOUSERSQT_EXPORT UserSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /**
     * Builds the dialog for choosing the members of @p group. Accounts
     * whose primary group is @p group are locked; the accounts named in
     * @p selectedNames start ticked. The filter starts at "Ordinary".
     *
     * @param group the group whose members are chosen
     * @param selectedNames the names ticked at the start
     * @param parent the parent widget, or null
     */
    UserSelectDialog(const GroupInfo &group, const QStringList &selectedNames, QWidget *parent = nullptr);

    /**
     * Builds the dialog for no particular group, with nothing ticked.
     *
     * @param parent the parent widget, or null
     */
    explicit UserSelectDialog(QWidget *parent = nullptr);

    /// Deletes the form; the widgets, the model and the proxy go with the
    /// dialog, their Qt parent.
    ~UserSelectDialog() override;

    /**
     * Switches between the normal mode (check boxes, the result is the
     * ticked names) and the single-selection mode (no check boxes, the
     * result is the current row). Ticks are kept across the switch. The
     * view's own selection mode stays as it is.
     */
    void setSingleSelectionMode(bool singleSelectionMode);

    /// @return whether the dialog is in the single-selection mode
    bool singleSelectionMode() const;

    /**
     * @return the name of the account last double-clicked, or a null string
     *         when there was none
     */
    QString activatedUserName() const;

    /**
     * @return in the single-selection mode the name of the current row's
     *         account; otherwise the first ticked name. A null string when
     *         there is none.
     */
    QString selectedUserName() const;

    /**
     * @return in the normal mode the ticked names that are accounts, in name
     *         order; in the single-selection mode a list of exactly one
     *         element, selectedUserName(), which is a null string when no
     *         row is current
     */
    QStringList selectedUserNames() const;

    /**
     * The dialog's model, for what the form offers no control of: ticking
     * or unticking names (@ref UserListModel::setSelectedUserName()), a filter
     * chosen in code (@ref UserListModel::setFilter(); the combo box follows it),
     * a name not yet created (UserListModel::setNewUserName()), or a reload after
     * the tool changed the account databases. Its rows stand behind a
     * sort-and-filter proxy: an index of view() is not one of the model's.
     *
     * @snippet userselectdialog.cpp model
     *
     * @return the model, owned by the dialog and valid as long as it is
     */
    UserListModel *model() const;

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
     * @return the name of the account of the view's current row, in either
     *         mode; a null string when no row is current. In the
     *         single-selection mode this is selectedUserName().
     */
    QString currentUserName() const;

    /**
     * Makes the row of the account @p name the view's current and only
     * selected row, and scrolls to it, as a click on it would; an empty
     * @p name leaves no row current. Ticks are not changed: in the normal
     * mode, tick through model().
     *
     * A row that the filter or the search text hides cannot be current:
     * choose the filter first (UserListModel::setFilter() through model()), and
     * clear the search field, which the person at the screen may have
     * typed into.
     *
     * @snippet userselectdialog.cpp current
     *
     * @param name the name of the account, compared exactly
     * @return @c true when the row is current (or none, for an empty
     *         @p name); @c false, changing nothing, when no row shown has
     *         that name
     */
    bool setCurrentUserName(const QString &name);

private Q_SLOTS:
    KELMOUSERSQT_NO_EXPORT void on_usersTreeView_doubleClicked(const QModelIndex &index);

private:
    Ui::UserSelectDialog *ui;
    UserListModel *m_model;
    QSortFilterProxyModel *m_proxyModel;
    QString m_activatedUserName;
    bool m_singleSelectionMode;
};

#endif // KELMOUSERSQT_USERSELECTDIALOG_H
