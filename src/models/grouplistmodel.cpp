/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/grouplistmodel.h>

#include "accountrows.h"
#include "records/othersources.h"

#include <KLocalizedString>

namespace
{
bool passesFilter(const GroupInfo &group, GroupListModel::Filter filter, const QSet<QString> &selectedNames)
{
    switch (filter) {
    case GroupListModel::All:
        return true;
    case GroupListModel::Ordinary:
        return !group.isSystem();
    case GroupListModel::System:
        return group.isSystem();
    case GroupListModel::Selected:
        return selectedNames.contains(group.name());
    case GroupListModel::Unselected:
        return !selectedNames.contains(group.name());
    }
    // Values outside the enumeration show everything.
    return true;
}

// Gives the ticked names that no group of @p groups has their records,
// where another source of the name service holds them: a group the file
// lacks must not drop out of the result of a dialog accepted untouched.
void addOtherSources(QList<GroupInfo> &groups, const QSet<QString> &names)
{
    AccountRows::addSorted(groups, OtherSources::groups(AccountRows::namesMissing(groups, names)));
}

QString otherSourceToolTip()
{
    return i18n("This group is not in the local files: it comes from a directory or another source of the name service.");
}
}

GroupListModel::GroupListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_filter(All)
    , m_selectable(false)
{
    // The plain icon first, as in UserListModel; the members are declared
    // the other way round.
    m_groupIcon = QIcon::fromTheme(QStringLiteral("group"));
    m_systemGroupIcon = QIcon::fromTheme(QStringLiteral("group-system"));
    reload();
}

// Starts selectable, with the given names ticked and the named primary group to be locked. The
// name has to be stored before reload() runs, as reload() looks the group up by it.
GroupListModel::GroupListModel(const QString &primaryGroupName, const QStringList &selectedNames, QObject *parent)
    : QAbstractTableModel(parent)
    , m_selectedNames(selectedNames.cbegin(), selectedNames.cend())
    , m_primaryGroupName(primaryGroupName)
    , m_filter(All)
    , m_selectable(true)
{
    // As in the plain constructor, the plain icon first.
    m_groupIcon = QIcon::fromTheme(QStringLiteral("group"));
    m_systemGroupIcon = QIcon::fromTheme(QStringLiteral("group-system"));
    reload();
}

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filteredGroups.size();
}

int GroupListModel::columnCount(const QModelIndex &parent) const
{
    static const int count = AccountRows::enumKeyCount(staticMetaObject, "Column");
    return parent.isValid() ? 0 : count;
}

QVariant GroupListModel::data(const QModelIndex &index, int role) const
{
    if (!AccountRows::isValidRow(index, m_filteredGroups)) {
        return QVariant();
    }
    const GroupInfo &group = m_filteredGroups.at(index.row());
    // The source is the row's, whatever the column.
    if (role == LocalRole) {
        return AccountRows::localRoleValue(group);
    }
    if (role == Qt::ToolTipRole) {
        return AccountRows::isFromOtherSource(group) ? otherSourceToolTip() : QVariant();
    }
    switch (index.column()) {
    case NameColumn:
        switch (role) {
        case Qt::DisplayRole:
            return group.name().isEmpty() ? m_newGroupName : group.name();
        case Qt::DecorationRole: {
            const QIcon &icon = group.isSystem() ? m_systemGroupIcon : m_groupIcon;
            return AccountRows::isFromOtherSource(group) ? AccountRows::otherSourceIcon(icon) : icon;
        }
        case Qt::CheckStateRole:
            return m_selectable ? AccountRows::checkState(m_selectedNames, group.name()) : QVariant();
        }
        break;
    case GidColumn:
        if (role == Qt::DisplayRole) {
            return group.gid();
        }
        break;
    case SystemColumn:
        if (role == Qt::DisplayRole) {
            return AccountRows::systemText(group.isSystem());
        }
        break;
    }
    return QVariant();
}

QVariant GroupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn:
            return AccountRows::nameHeader();
        case GidColumn:
            return QStringLiteral("GID");
        case SystemColumn:
            return i18nc("group", "System");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupListModel::flags(const QModelIndex &index) const
{
    if (!AccountRows::isValidRow(index, m_filteredGroups)) {
        return Qt::NoItemFlags;
    }
    // The locked group is the one as last reloaded, members included: a row
    // that reloadGroup() has since refreshed with other members is free.
    const GroupInfo &group = m_filteredGroups.at(index.row());
    // The new-name row and an unset m_primaryGroup are both default records; the name test keeps
    // that row from being locked as equal.
    if (!group.name().isEmpty() && group == m_primaryGroup) {
        return Qt::NoItemFlags;
    }
    if (index.column() != NameColumn) {
        return QAbstractTableModel::flags(index);
    }
    return AccountRows::nameFlags(m_selectable);
}

bool GroupListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!AccountRows::isValidRow(index, m_filteredGroups) || index.column() != NameColumn || role != Qt::CheckStateRole) {
        return false;
    }
    // The rows are not filtered again here, so under the Selected filter a row just unticked stays
    // in place until the next applyFilter(). A partial check state counts as unticked.
    AccountRows::select(m_selectedNames, m_filteredGroups.at(index.row()).name(), value.toInt() == Qt::Checked);
    // Only the row number of the index counts, and it may come from another
    // model: views and proxies must hear of this model's own cell.
    const QModelIndex cell = createIndex(index.row(), index.column());
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
    return true;
}

bool GroupListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (!AccountRows::isRemovableRange(row, count, rowCount(parent))) {
        return false;
    }
    // An empty range is not a removal an item view could be told about.
    if (count <= 0) {
        return true;
    }
    // The last row is inclusive: 3 rows from row 2 are announced as 2 to 4.
    beginRemoveRows(parent, row, row + count - 1);
    AccountRows::takeRows(m_filteredGroups, m_groups, row, count);
    endRemoveRows();
    return true;
}

// The pointer leads into m_filteredGroups, so it holds only until that list changes, by a filter,
// a reload or a removed row, for example. Null for an index outside the rows.
const GroupInfo *GroupListModel::group(const QModelIndex &index) const
{
    return AccountRows::isValidRow(index, m_filteredGroups) ? &m_filteredGroups.at(index.row()) : nullptr;
}

QModelIndex GroupListModel::findGroup(const QString &name) const
{
    // Searches the rows shown, so a group hidden by the filter is not found.
    const int row = AccountRows::indexOfName(m_filteredGroups, name);
    return row < 0 ? QModelIndex() : index(row, NameColumn);
}

QModelIndex GroupListModel::findOrAddGroup(const QString &name)
{
    if (name.isEmpty() || AccountRows::indexOfName(m_groups, name) >= 0) {
        return findGroup(name);
    }
    const QList<GroupInfo> found = OtherSources::groups({name});
    if (found.isEmpty()) {
        return QModelIndex();
    }
    const GroupInfo &group = found.constFirst();
    m_groups.insert(AccountRows::sortedPosition(m_groups, name), group);
    if (!passesFilter(group, m_filter, m_selectedNames)) {
        return QModelIndex();
    }
    // Inserted rather than reset, so that a view keeps its current row.
    const int row = AccountRows::sortedPosition(m_filteredGroups, name);
    beginInsertRows(QModelIndex(), row, row);
    m_filteredGroups.insert(row, group);
    endInsertRows();
    return index(row, NameColumn);
}

bool GroupListModel::isEmpty() const
{
    return m_filteredGroups.isEmpty();
}

void GroupListModel::setSelectable(bool selectable)
{
    if (selectable == m_selectable) {
        return;
    }
    // Check boxes and flags change in the whole name column, hence a reset; the new-name row
    // stays.
    beginResetModel();
    m_selectable = selectable;
    endResetModel();
}

bool GroupListModel::isSelectable() const
{
    return m_selectable;
}

QStringList GroupListModel::selectedGroupNames() const
{
    // Read from m_groups, so ticked groups that the filter hides are included, while selected
    // names without a group are left out.
    QStringList names = AccountRows::selectedNames(m_groups, m_selectedNames);
    // The locked group leads, as the account's primary group comes before
    // its other groups.
    if (!m_primaryGroup.isEmpty()) {
        const int position = names.indexOf(m_primaryGroup.name());
        // 0 is already in front and -1 means not selected. With "users" as primary group, "audio",
        // "users", "wheel" become "users", "audio", "wheel".
        if (position > 0) {
            names.move(position, 0);
        }
    }
    return names;
}

void GroupListModel::setSelectedGroupNames(const QStringList &names)
{
    m_selectedNames = QSet<QString>(names.cbegin(), names.cend());
    addOtherSources(m_groups, m_selectedNames);
    applyFilter();
}

void GroupListModel::setSelectedGroupName(const QString &name, bool selected)
{
    if (AccountRows::select(m_selectedNames, name, selected)) {
        if (selected) {
            addOtherSources(m_groups, {name});
        }
        applyFilter();
    }
}

GroupListModel::Filter GroupListModel::filter() const
{
    return m_filter;
}

void GroupListModel::setFilter(GroupListModel::Filter filter)
{
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    applyFilter();
}

QModelIndex GroupListModel::setNewGroupName(const QString &name)
{
    // A second call keeps the row and only changes its text. The row goes into m_filteredGroups
    // alone, so the next applyFilter() drops it.
    if (AccountRows::lacksNewNameRow(m_filteredGroups)) {
        const int row = m_filteredGroups.size();
        beginInsertRows(QModelIndex(), row, row);
        m_filteredGroups.append(GroupInfo());
        endInsertRows();
    }
    m_newGroupName = name;
    const QModelIndex newRow = index(m_filteredGroups.size() - 1, NameColumn);
    Q_EMIT dataChanged(newRow, newRow, {Qt::DisplayRole});
    return newRow;
}

void GroupListModel::reloadGroup(const QString &name)
{
    // The two lists hold their own copies once either was written to.
    AccountRows::reloadFirst(m_groups, name);
    AccountRows::reloadFirst(m_filteredGroups, name);
}

void GroupListModel::reload()
{
    m_groups = GroupInfo::getGroups();
    AccountRows::dropNameless(m_groups);
    AccountRows::sortByName(m_groups);
    // The locked group too: an account of the directory mostly has a
    // primary group of the directory.
    QSet<QString> wanted = m_selectedNames;
    if (!m_primaryGroupName.isEmpty()) {
        wanted.insert(m_primaryGroupName);
    }
    addOtherSources(m_groups, wanted);
    if (!m_primaryGroupName.isEmpty()) {
        const int position = AccountRows::indexOfName(m_groups, m_primaryGroupName);
        m_primaryGroup = position < 0 ? GroupInfo() : m_groups.at(position);
    }
    applyFilter();
}

// Rebuilds the rows inside a model reset, which invalidates the indexes held by views and drops
// the new-name row. Ticks need no care, as they are kept by name.
void GroupListModel::applyFilter()
{
    beginResetModel();
    m_filteredGroups = AccountRows::filtered(m_groups, [this](const GroupInfo &group) {
        return passesFilter(group, m_filter, m_selectedNames);
    });
    endResetModel();
}
