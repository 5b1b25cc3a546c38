/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPLISTMODEL_H
#define KELMOUSERSQT_GROUPLISTMODEL_H

#include "groupinfo.h"
#include "kelmousersqt_export.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/**
 * @class GroupListModel grouplistmodel.h <KelmoUsersQt/GroupListModel>
 *
 * A table of the local groups, one row per group, sorted by name: the name
 * (with a check box while selectable), the GID and whether it is a system
 * group.
 *
 * @snippet grouplistmodel.cpp groups of account
 *
 * @par Default filter
 * Both constructors start with the filter All: every group is a row.
 *
 * Ticked groups are held as a set of names, not rows, so a tick survives
 * filtering, reloading and removal. A model built with the name of a locked
 * group (typically an account's primary group) gives that group's row no
 * item flags and puts its name first among the selected names.
 *
 * The rows are the groups of "/etc/group", and on a site whose groups live
 * in a directory (reached through sssd or nslcd) also the directory groups
 * the model is asked about by name: the locked group and each ticked name
 * (the initial selection, setSelectedGroupName(), setSelectedGroupNames())
 * that the file lacks but getgrnam() resolves, and each name handed to
 * findOrAddGroup(). Such a row holds the group's real record, counts in
 * selectedGroupNames() while ticked, and is marked: a tool tip, the emblem
 * "network-workgroup" (else "emblem-shared") of the icon theme over its
 * icon, and @c false for LocalRole. A name that no source knows gets no
 * row. The directory itself is never enumerated.
 *
 * The model reads the group database through GroupInfo only and never
 * writes it. Record pointers handed out by group() are valid until the rows
 * next change (filter, selection change, new-name row, removal, reload).
 *
 * Indexes are read by row and column only, whatever model made them: map
 * the indexes of a proxy to this model before handing them in.
 *
 * @par Icons
 * The name column's decoration is the theme icon "group" for an ordinary
 * group and "group-system" for a system one, looked up once when the model
 * is built (QIcon::fromTheme(), no fallback); a name the theme lacks gives
 * an empty icon. A directory group's row has the emblem
 * "network-workgroup" (else "emblem-shared") over its icon.
 *
 * @par Log messages
 * The model logs nothing itself. Its constructors, reload() and
 * reloadGroup() build GroupInfo records, which warn in the default category
 * where "/etc/group" or "/etc/passwd" cannot be read ("GroupInfo: unable to
 * open /etc/group"). See GroupInfo for the warnings and how a tool silences
 * them.
 */
class KELMOUSERSQT_EXPORT GroupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /**
     * Which groups are rows. The values differ from UserListModel::Filter
     * from Selected on. Any other value shows every group, as All; the fixed
     * int type makes every such value a valid Filter.
     */
    enum Filter : int {
        All = 0, ///< every group
        Ordinary = 1, ///< groups that are not system groups
        System = 2, ///< system groups: GID 0 to 999, or 65534
        Selected = 3, ///< ticked groups
        Unselected = 4, ///< groups that are not ticked
    };
    Q_ENUM(Filter)

    /// The columns; their number is the number of columns.
    enum Column {
        /// the name, with its icon and, while selectable, its check box
        NameColumn = 0,
        /// the GID
        GidColumn = 1,
        /// "Yes" for a system group, "No" otherwise
        SystemColumn = 2,
    };
    Q_ENUM(Column)

    /// The roles that data() answers beyond Qt's own.
    enum Role {
        /**
         * bool, in every column: @c true for a group of "/etc/group",
         * @c false for one that another source of the name service gives
         * (GroupInfo::isLocal()); no value for the new-name row
         */
        LocalRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    /**
     * Creates a model of every group, without check boxes, filtered by All.
     */
    explicit GroupListModel(QObject *parent = nullptr);

    /**
     * Creates a model for choosing the groups of an account: check boxes on,
     * @p selectedNames ticked (names without a group included), filtered by
     * All. The group named @p primaryGroupName, as found at each reload(), is
     * locked.
     */
    GroupListModel(const QString &primaryGroupName, const QStringList &selectedNames, QObject *parent = nullptr);

    /// The number of rows; 0 under a valid parent, as a table has no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// The number of Column values; 0 under a valid parent.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /**
     * The name column gives the name (the new-name row's text for the row of
     * a name not yet created) for Qt::DisplayRole, an icon for a system or
     * an ordinary group for Qt::DecorationRole and, while the model is
     * selectable, Qt::Checked or Qt::Unchecked for Qt::CheckStateRole. The
     * other columns give the GID as a number and the translated "Yes" or
     * "No" of SystemColumn, for Qt::DisplayRole only. Every column of a row
     * gives LocalRole and, for a group of another source than the local
     * files, a translated Qt::ToolTipRole saying so; that row's icon bears
     * the emblem. An invalid QVariant for anything else and for an index
     * outside the rows.
     */
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /**
     * For Qt::DisplayRole, the translated "Name" and "System" and the
     * untranslated "GID" of the Column sections, whatever the orientation;
     * otherwise what QAbstractTableModel gives.
     */
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /**
     * No flags at all for the row of the locked group: a row equal (name,
     * GID and members) to the locked group as read by the last reload(). A
     * row refreshed by reloadGroup() with other members is no longer locked.
     */
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /**
     * Ticks (Qt::Checked) or unticks (any other value) the name of a row for
     * Qt::CheckStateRole in the name column. The rows are not filtered again,
     * so under Selected or Unselected the row stays in view.
     */
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /**
     * Removes @p count rows from @p row on, and with them every group of the
     * same names, until the next reload(). Ticks are kept.
     *
     * @return @c false, changing nothing, for a negative @p row, rows
     *         beyond the end or a valid @p parent (cells have no rows);
     *         @c true otherwise, also for a @p count of 0 or less, which
     *         removes nothing
     */
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    /**
     * @return the group of the row of @p index, owned by the model and valid
     *         until the rows next change, or null for an invalid index
     */
    const GroupInfo *group(const QModelIndex &index) const;

    /**
     * @return the name cell of the first row named exactly @p name, or an
     *         invalid index when no row has it (filtered-out groups have none)
     */
    QModelIndex findGroup(const QString &name) const;

    /**
     * Finds the row of the group @p name, first giving it one when the
     * model holds no group of that name but the name service resolves it
     * from a source other than "/etc/group" (a directory group). Such a row
     * goes into the name order; it stays until the next reload(), which
     * keeps it only while it is ticked or locked. One getgrnam() of @p name,
     * and none at all for a group the model holds already.
     *
     * @return the name cell of the group's row, or an invalid index when no
     *         source knows @p name or the filter hides the group
     */
    QModelIndex findOrAddGroup(const QString &name);

    /// @return @c true when there are no rows, whatever the filter hides
    bool isEmpty() const;

    /// Shows or hides the check boxes; a change resets the model.
    void setSelectable(bool selectable);
    /// @return whether the name column has check boxes
    bool isSelectable() const;

    /**
     * @return the ticked names that are groups, shown or not, in name order,
     *         except that the locked group's name comes first; removed groups
     *         are left out
     */
    QStringList selectedGroupNames() const;

    /// Replaces the ticked names and filters the rows again (a model reset).
    void setSelectedGroupNames(const QStringList &names);

    /**
     * Ticks or unticks one name. When that changes the set, the rows are
     * filtered again (a model reset); otherwise nothing happens.
     */
    void setSelectedGroupName(const QString &name, bool selected);

    /// @return the filter that chose the rows
    Filter filter() const;
    /// Filters the rows anew (a model reset) when @p filter is a new value.
    void setFilter(GroupListModel::Filter filter);

    /**
     * Shows @p name in an extra last row for a group not yet created,
     * appending that row when it is missing. The row lives until the rows are
     * next filtered or it is removed; the text is kept for the next call.
     *
     * @return the name cell of that row
     */
    QModelIndex setNewGroupName(const QString &name);

    /**
     * Re-reads the group @p name in place, without any notification, without
     * filtering again and without refreshing the locked group.
     */
    void reloadGroup(const QString &name);

    /**
     * Reads every group anew, sorts them by name, finds the locked group
     * again and filters them. A line of the database without a name is no
     * group and is left out.
     */
    void reload();

    /// Rebuilds the rows from every group under the filter (a model reset).
    void applyFilter();

private:
    QList<GroupInfo> m_groups;
    QList<GroupInfo> m_filteredGroups;
    QSet<QString> m_selectedNames;
    GroupInfo m_primaryGroup;
    QString m_primaryGroupName;
    QIcon m_systemGroupIcon;
    QIcon m_groupIcon;
    Filter m_filter;
    bool m_selectable;
    QString m_newGroupName;
};

#endif // KELMOUSERSQT_GROUPLISTMODEL_H
