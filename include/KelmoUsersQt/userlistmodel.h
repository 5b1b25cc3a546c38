/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERLISTMODEL_H
#define KELMOUSERSQT_USERLISTMODEL_H

#include "groupinfo.h"
#include "kelmousersqt_export.h"
#include "userinfo.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/**
 * @class UserListModel userlistmodel.h <KelmoUsersQt/UserListModel>
 *
 * A table of the local user accounts, one row per account, sorted by name:
 * the name (with a check box while selectable), the UID and whether it is a
 * system account.
 *
 * @snippet userlistmodel.cpp view
 *
 * @par Default filter
 * Both constructors start with the filter Ordinary: system accounts are not
 * rows until setFilter() says otherwise, and on a fresh system, which has
 * no ordinary account yet, the model has no rows at all. Call
 * setFilter(UserListModel::All) for every account.
 *
 * Ticked accounts are held as a set of names, not rows, so a tick survives
 * filtering, reloading and removal. A model built for a group locks the
 * accounts whose primary group that group is: their rows have no item flags.
 *
 * The rows are the accounts of "/etc/passwd", and on a site whose accounts
 * live in a directory (LDAP, FreeIPA, Active Directory, reached through
 * sssd or nslcd) also the directory accounts the model is asked about by
 * name: each ticked name (the initial selection, setSelectedUserName(),
 * setSelectedUserNames()) that the file lacks but getpwnam() resolves, and
 * each name handed to findOrAddUser(). Such a row holds the account's real
 * record, counts in selectedUserNames() while ticked, and is marked: a
 * tool tip, the emblem "network-workgroup" (else "emblem-shared") of the
 * icon theme over its icon, and @c false for LocalRole. A name that no
 * source knows gets no row. The directory itself is never enumerated.
 *
 * The model reads the account database through UserInfo only and never
 * writes it. Record pointers handed out by user() are valid until the rows
 * next change (filter, selection change, new-name row, removal, reload).
 *
 * Indexes are read by row and column only, whatever model made them: map
 * the indexes of a proxy to this model before handing them in.
 *
 * @par Large sites
 * A model built for a group asks the passwd database on every flags() call
 * whether the row's account has that group as its primary group
 * (GroupInfo::isPrimaryOf()), and keeps no answer, so that a change of the
 * database shows at once. Item views call flags() often: a QTreeView over
 * the model behind a QSortFilterProxyModel, as in UserSelectDialog, makes
 * two passwd lookups per row each time it lays out its items (after a
 * reset, a filter change, a search) and one per visible cell each time it
 * paints. Read from /etc/passwd, each lookup reads the file up to the
 * account's line, so a layout costs rows × accounts: with 10000 local
 * accounts, opening UserSelectDialog for a group took 17 s and a change of
 * its filter 15 s on a 15-core virtual machine (BENCHMARKS.md). With the
 * name service cache daemon nscd running, and its cache warm, the same took
 * 0.1 s and 0.035 s. Sites with many local accounts should run nscd (or
 * another caching name service); a model without a group asks nothing.
 *
 * @par Icons
 * The name column's decoration is the theme icon "user" for an ordinary
 * account and "user-system" for a system one, looked up once when the
 * model is built (QIcon::fromTheme(), no fallback). Debian 13's default
 * icon theme has no "user-system": there both kinds of rows show the same
 * icon, or none; a tool that wants them told apart provides the icon in a
 * theme of its own before it builds the model. A directory account's row
 * has the emblem "network-workgroup" (else "emblem-shared") over its
 * icon.
 *
 * @par Log messages
 * The model logs nothing itself. Its constructors, reload() and
 * reloadUser() build UserInfo records, which warn in the default category:
 * on a machine without the group "kelmo-admin", once for every account, as
 * "GroupInfo: unable to find group entry by name: kelmo-admin". See
 * UserInfo for the warnings and how a tool silences them.
 */
class KELMOUSERSQT_EXPORT UserListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /**
     * Which accounts are rows. Any other value shows every account, as All;
     * the fixed int type makes every such value a valid Filter.
     */
    enum Filter : int {
        All = 0, ///< every account
        Ordinary = 1, ///< accounts that are not system accounts
        System = 2, ///< system accounts: UID 0 to 999, or 65534
        Administrators = 3, ///< members of "kelmo-admin"
        Selected = 4, ///< ticked accounts
        Unselected = 5, ///< accounts that are not ticked
    };
    Q_ENUM(Filter)

    /// The columns; their number is the number of columns.
    enum Column {
        /// the name, with its icon and, while selectable, its check box
        NameColumn = 0,
        /// the UID
        UidColumn = 1,
        /// "Yes" for a system account, "No" otherwise
        SystemColumn = 2,
    };
    Q_ENUM(Column)

    /// The roles that data() answers beyond Qt's own.
    enum Role {
        /**
         * bool, in every column: @c true for an account of "/etc/passwd",
         * @c false for one that another source of the name service gives
         * (UserInfo::isLocal()); no value for the new-name row
         */
        LocalRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    /**
     * Creates a model of every account, without check boxes, filtered by
     * Ordinary.
     */
    explicit UserListModel(QObject *parent = nullptr);

    /**
     * Creates a model for choosing the members of @p group: check boxes on,
     * @p selectedNames ticked (names without an account included), filtered
     * by Ordinary. Accounts whose primary group is @p group are locked.
     */
    UserListModel(const GroupInfo &group, const QStringList &selectedNames, QObject *parent = nullptr);

    /// The number of rows; 0 under a valid parent, as a table has no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// The number of Column values; 0 under a valid parent.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /**
     * The name column gives the name (the new-name row's text for the row of
     * a name not yet created) for Qt::DisplayRole, an icon for a system or
     * an ordinary account for Qt::DecorationRole and, while the model is
     * selectable, Qt::Checked or Qt::Unchecked for Qt::CheckStateRole. The
     * other columns give the UID as a number and the translated "Yes" or
     * "No" of SystemColumn, for Qt::DisplayRole only. Every column of a row
     * gives LocalRole and, for an account of another source than the local
     * files, a translated Qt::ToolTipRole saying so; that row's icon bears
     * the emblem. An invalid QVariant for anything else and for an index
     * outside the rows.
     */
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /**
     * For Qt::DisplayRole, the translated "Name" and "System" and the
     * untranslated "UID" of the Column sections, whatever the orientation;
     * otherwise what QAbstractTableModel gives.
     */
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// No flags at all for the rows of locked accounts.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /**
     * Ticks (Qt::Checked) or unticks (any other value) the name of a row for
     * Qt::CheckStateRole in the name column. The rows are not filtered again,
     * so under Selected or Unselected the row stays in view.
     */
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /**
     * Removes @p count rows from @p row on, and with them every account of
     * the same names, until the next reload(). Ticks are kept.
     *
     * @return @c false, changing nothing, for a negative @p row, rows
     *         beyond the end or a valid @p parent (cells have no rows);
     *         @c true otherwise, also for a @p count of 0 or less, which
     *         removes nothing
     */
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    /**
     * @return the account of the row of @p index, owned by the model and
     *         valid until the rows next change, or null for an invalid index
     */
    const UserInfo *user(const QModelIndex &index) const;

    /**
     * @return the name cell of the first row named exactly @p name, or an
     *         invalid index when no row has it (filtered-out accounts have none)
     */
    QModelIndex findUser(const QString &name) const;

    /**
     * Finds the row of the account @p name, first giving it one when the
     * model holds no account of that name but the name service resolves it
     * from a source other than "/etc/passwd" (a directory account). Such a
     * row goes into the name order; it stays until the next reload(), which
     * keeps it only while it is ticked. One getpwnam() of @p name, and none
     * at all for an account the model holds already.
     *
     * @return the name cell of the account's row, or an invalid index when
     *         no source knows @p name or the filter hides the account
     */
    QModelIndex findOrAddUser(const QString &name);

    /// @return @c true when there are no rows, whatever the filter hides
    bool isEmpty() const;

    /// Shows or hides the check boxes; a change resets the model.
    void setSelectable(bool selectable);
    /// @return whether the name column has check boxes
    bool isSelectable() const;

    /**
     * @return the ticked names that are accounts, shown or not, in name
     *         order; removed accounts are left out
     */
    QStringList selectedUserNames() const;

    /// Replaces the ticked names and filters the rows again (a model reset).
    void setSelectedUserNames(const QStringList &names);

    /**
     * Ticks or unticks one name. When that changes the set, the rows are
     * filtered again (a model reset); otherwise nothing happens.
     */
    void setSelectedUserName(const QString &name, bool selected);

    /// @return the filter that chose the rows
    Filter filter() const;
    /// Filters the rows anew (a model reset) when @p filter is a new value.
    void setFilter(UserListModel::Filter filter);

    /**
     * Shows @p name in an extra last row for an account not yet created,
     * appending that row when it is missing. The row lives until the rows are
     * next filtered or it is removed; the text is kept for the next call.
     *
     * @return the name cell of that row
     */
    QModelIndex setNewUserName(const QString &name);

    /**
     * Re-reads the account @p name in place, without any notification and
     * without filtering again; views see the new values when they next ask.
     */
    void reloadUser(const QString &name);

    /**
     * Reads every account anew, sorts them by name and filters them. A line
     * of the database without a name is no account and is left out.
     */
    void reload();

    /// Rebuilds the rows from every account under the filter (a model reset).
    void applyFilter();

private:
    QList<UserInfo> m_users;
    QList<UserInfo> m_filteredUsers;
    QSet<QString> m_selectedNames;
    Filter m_filter;
    QIcon m_userIcon;
    QIcon m_systemUserIcon;
    GroupInfo m_group;
    bool m_selectable;
    QString m_newUserName;
};

#endif // KELMOUSERSQT_USERLISTMODEL_H
