/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userlistmodel.h>

#include "accountrows.h"
#include "records/othersources.h"

#include <KLocalizedString>

namespace
{
// Only Selected and Unselected look at the ticks; the other filters judge the record alone. The
// answer is taken when applyFilter() or findOrAddUser() runs, so a later tick does not move a row
// by itself.
bool passesFilter(const UserInfo &user, UserListModel::Filter filter, const QSet<QString> &selectedNames)
{
    switch (filter) {
    case UserListModel::All:
        return true;
    case UserListModel::Ordinary:
        return !user.isSystem();
    case UserListModel::System:
        return user.isSystem();
    case UserListModel::Administrators:
        return user.isKelmoAdmin();
    case UserListModel::Selected:
        return selectedNames.contains(user.name());
    case UserListModel::Unselected:
        return !selectedNames.contains(user.name());
    }
    // Values outside the enumeration show everything.
    return true;
}

// Gives the ticked names that no account of @p users has their records,
// where another source of the name service holds them: a member the file
// lacks must not drop out of the result of a dialog accepted untouched.
void addOtherSources(QList<UserInfo> &users, const QSet<QString> &names)
{
    AccountRows::addSorted(users, OtherSources::users(AccountRows::namesMissing(users, names)));
}

QString otherSourceToolTip()
{
    return i18n("This account is not in the local files: it comes from a directory or another source of the name service.");
}
}

// Starts on Ordinary, where GroupListModel starts on All: system accounts are loaded into m_users
// but get no row until setFilter() lets them through.
UserListModel::UserListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_filter(Ordinary)
    , m_userIcon(QIcon::fromTheme(QStringLiteral("user")))
    , m_systemUserIcon(QIcon::fromTheme(QStringLiteral("user-system")))
    , m_selectable(false)
{
    reload();
}

// The ticked names have to be in place before reload() runs, because it looks up those the local
// list lacks. Names given twice count once, as they are kept in a set.
UserListModel::UserListModel(const GroupInfo &group, const QStringList &selectedNames, QObject *parent)
    : QAbstractTableModel(parent)
    , m_selectedNames(selectedNames.cbegin(), selectedNames.cend())
    , m_filter(Ordinary)
    , m_userIcon(QIcon::fromTheme(QStringLiteral("user")))
    , m_systemUserIcon(QIcon::fromTheme(QStringLiteral("user-system")))
    , m_group(group)
    , m_selectable(true)
{
    reload();
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent always has zero.
    return parent.isValid() ? 0 : m_filteredUsers.size();
}

int UserListModel::columnCount(const QModelIndex &parent) const
{
    // Counted once per process from the meta-object, so a new Column value widens the table
    // without a change here; data() and headerData() still need a case for it.
    static const int count = AccountRows::enumKeyCount(staticMetaObject, "Column");
    return parent.isValid() ? 0 : count;
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (!AccountRows::isValidRow(index, m_filteredUsers)) {
        return QVariant();
    }
    const UserInfo &user = m_filteredUsers.at(index.row());
    // The source is the row's, whatever the column.
    if (role == LocalRole) {
        return AccountRows::localRoleValue(user);
    }
    if (role == Qt::ToolTipRole) {
        return AccountRows::isFromOtherSource(user) ? otherSourceToolTip() : QVariant();
    }
    switch (index.column()) {
    case NameColumn:
        switch (role) {
        case Qt::DisplayRole:
            // An empty name marks the row that setNewUserName() appended. reload() drops nameless
            // records, so that no loaded account is taken for it.
            return user.name().isEmpty() ? m_newUserName : user.name();
        case Qt::DecorationRole: {
            const QIcon &icon = user.isSystem() ? m_systemUserIcon : m_userIcon;
            return AccountRows::isFromOtherSource(user) ? AccountRows::otherSourceIcon(icon) : icon;
        }
        case Qt::CheckStateRole:
            // An invalid value, unlike Qt::Unchecked, makes views draw no check box at all.
            return m_selectable ? AccountRows::checkState(m_selectedNames, user.name()) : QVariant();
        }
        break;
    case UidColumn:
        if (role == Qt::DisplayRole) {
            return user.uid();
        }
        break;
    case SystemColumn:
        if (role == Qt::DisplayRole) {
            return AccountRows::systemText(user.isSystem());
        }
        break;
    }
    return QVariant();
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn:
            return AccountRows::nameHeader();
        case UidColumn:
            return QStringLiteral("UID");
        case SystemColumn:
            return i18nc("user", "System");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags UserListModel::flags(const QModelIndex &index) const
{
    if (!AccountRows::isValidRow(index, m_filteredUsers)) {
        return Qt::NoItemFlags;
    }
    // Members by primary group cannot be dropped from the group, so their
    // rows offer nothing at all. Asked anew each time: the account may have
    // changed its primary group meanwhile.
    if (m_group.isPrimaryOf(m_filteredUsers.at(index.row()).name())) {
        return Qt::NoItemFlags;
    }
    if (index.column() != NameColumn) {
        return QAbstractTableModel::flags(index);
    }
    return AccountRows::nameFlags(m_selectable);
}

bool UserListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!AccountRows::isValidRow(index, m_filteredUsers) || index.column() != NameColumn || role != Qt::CheckStateRole) {
        return false;
    }
    // Anything but Qt::Checked (2) unticks, Qt::PartiallyChecked (1) included. The filter is not
    // applied again: under Selected, a row unticked here stays in place until the next
    // applyFilter().
    AccountRows::select(m_selectedNames, m_filteredUsers.at(index.row()).name(), value.toInt() == Qt::Checked);
    // Only the row number of the index counts, and it may come from another
    // model: views and proxies must hear of this model's own cell.
    const QModelIndex cell = createIndex(index.row(), index.column());
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
    return true;
}

bool UserListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (!AccountRows::isRemovableRange(row, count, rowCount(parent))) {
        return false;
    }
    // An empty range is not a removal an item view could be told about.
    if (count <= 0) {
        return true;
    }
    // Qt wants the last row itself, not the one after it: row 3 with count 2 announces 3 to 4.
    beginRemoveRows(parent, row, row + count - 1);
    // Both lists are handed over, since an account left in m_users would come back with the next
    // applyFilter().
    AccountRows::takeRows(m_filteredUsers, m_users, row, count);
    endRemoveRows();
    return true;
}

// The pointer leads into m_filteredUsers. Use it at once: a reload, a filter change or an
// insertion may leave it dangling.
const UserInfo *UserListModel::user(const QModelIndex &index) const
{
    return AccountRows::isValidRow(index, m_filteredUsers) ? &m_filteredUsers.at(index.row()) : nullptr;
}

// Searches the visible rows only, so an account that the filter hides gives an invalid index
// although m_users holds it.
QModelIndex UserListModel::findUser(const QString &name) const
{
    const int row = AccountRows::indexOfName(m_filteredUsers, name);
    return row < 0 ? QModelIndex() : index(row, NameColumn);
}

QModelIndex UserListModel::findOrAddUser(const QString &name)
{
    // Checked against m_users rather than the visible rows, so that an account hidden by the
    // filter is not inserted a second time.
    if (name.isEmpty() || AccountRows::indexOfName(m_users, name) >= 0) {
        return findUser(name);
    }
    const QList<UserInfo> found = OtherSources::users({name});
    if (found.isEmpty()) {
        return QModelIndex();
    }
    const UserInfo &user = found.constFirst();
    // Stored before the filter is asked, so that a hidden account can appear once the filter
    // changes. Each list needs its own position: with bin, carl and zoe loaded and bin hidden,
    // dora goes to 2 here but to row 1 of the view.
    m_users.insert(AccountRows::sortedPosition(m_users, name), user);
    if (!passesFilter(user, m_filter, m_selectedNames)) {
        return QModelIndex();
    }
    // Inserted rather than reset, so that a view keeps its current row.
    const int row = AccountRows::sortedPosition(m_filteredUsers, name);
    beginInsertRows(QModelIndex(), row, row);
    m_filteredUsers.insert(row, user);
    endInsertRows();
    return index(row, NameColumn);
}

bool UserListModel::isEmpty() const
{
    return m_filteredUsers.isEmpty();
}

void UserListModel::setSelectable(bool selectable)
{
    if (selectable == m_selectable) {
        return;
    }
    // Check boxes and flags change on every row at once, hence a reset. The ticks themselves are
    // kept.
    beginResetModel();
    m_selectable = selectable;
    endResetModel();
}

bool UserListModel::isSelectable() const
{
    return m_selectable;
}

QStringList UserListModel::selectedUserNames() const
{
    // Taken from m_users, so that ticked accounts hidden by the filter are part of the result.
    return AccountRows::selectedNames(m_users, m_selectedNames);
}

void UserListModel::setSelectedUserNames(const QStringList &names)
{
    m_selectedNames = QSet<QString>(names.cbegin(), names.cend());
    // Must come before applyFilter(), or accounts from other sources would be missing from the
    // rows under Selected.
    addOtherSources(m_users, m_selectedNames);
    applyFilter();
}

void UserListModel::setSelectedUserName(const QString &name, bool selected)
{
    if (AccountRows::select(m_selectedNames, name, selected)) {
        // Unticking needs no lookup; an account added for an earlier tick stays in m_users until
        // the next reload().
        if (selected) {
            addOtherSources(m_users, {name});
        }
        applyFilter();
    }
}

UserListModel::Filter UserListModel::filter() const
{
    return m_filter;
}

void UserListModel::setFilter(UserListModel::Filter filter)
{
    // Spares views a reset, which would cost them their current row and selection.
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    applyFilter();
}

// The nameless row lives in m_filteredUsers alone, so every applyFilter() drops it and the caller
// has to call this again. While the row exists, further calls only change its text.
QModelIndex UserListModel::setNewUserName(const QString &name)
{
    if (AccountRows::lacksNewNameRow(m_filteredUsers)) {
        const int row = m_filteredUsers.size();
        beginInsertRows(QModelIndex(), row, row);
        m_filteredUsers.append(UserInfo());
        endInsertRows();
    }
    m_newUserName = name;
    const QModelIndex newRow = index(m_filteredUsers.size() - 1, NameColumn);
    // The record stays empty and only m_newUserName changes, so views would not notice without
    // this signal.
    Q_EMIT dataChanged(newRow, newRow, {Qt::DisplayRole});
    return newRow;
}

void UserListModel::reloadUser(const QString &name)
{
    // The two lists hold their own copies once either was written to.
    AccountRows::reloadFirst(m_users, name);
    // Views read this list, while applyFilter() rebuilds it from m_users: refreshing only one
    // would show old data either now or after the next filter change.
    AccountRows::reloadFirst(m_filteredUsers, name);
}

void UserListModel::reload()
{
    m_users = UserInfo::getUsers();
    AccountRows::dropNameless(m_users);
    AccountRows::sortByName(m_users);
    // The list was read afresh, so accounts fetched earlier from other sources are gone; those
    // still ticked are fetched again.
    addOtherSources(m_users, m_selectedNames);
    applyFilter();
}

void UserListModel::applyFilter()
{
    // The reset voids all indexes handed out before, so callers must look their rows up again.
    beginResetModel();
    m_filteredUsers = AccountRows::filtered(m_users, [this](const UserInfo &user) {
        return passesFilter(user, m_filter, m_selectedNames);
    });
    endResetModel();
}
