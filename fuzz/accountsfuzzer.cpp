/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Arbitrary bytes as /etc/passwd and /etc/group, through the records and
// both list models under every filter.
//
// Input: passwd, then a "%%" line, then group.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "fuzzsupport.h"
#include "systemfixture.h"

#include <QGuiApplication>

#include <algorithm>

namespace
{
// Every role a view asks for, and a few past them.
QList<int> roles()
{
    QList<int> result;
    for (int role = Qt::DisplayRole; role <= Qt::InitialSortOrderRole; ++role) {
        result.append(role);
    }
    // Qt::UserRole is where a model's own roles may begin, far above the standard ones, so the
    // numbers between the two ranges are left out.
    for (int role = Qt::UserRole; role < Qt::UserRole + 4; ++role) {
        result.append(role);
    }
    return result;
}

// Reads every cell, header and flag, and follows every row back to its record.
template<typename Model, typename Record>
void readAll(const Model &model, const Record *(Model::*record)(const QModelIndex &) const, QModelIndex (Model::*find)(const QString &) const)
{
    // Built on the first call and kept, since readAll() runs many times for each input.
    static const QList<int> allRoles = roles();
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    KELMO_FUZZ_CHECK(columns == 3, QByteArray::number(columns));
    // Goes one past each end: with 3 columns the sections asked for are -1 to 3, and the model has
    // to take the two outer ones as well.
    for (int column = -1; column <= columns; ++column) {
        for (const int role : allRoles) {
            model.headerData(column, Qt::Horizontal, role);
            model.headerData(column, Qt::Vertical, role);
        }
    }
    // Rows overrun in the same way. An empty model still gets rows -1 and 0, both outside it, so
    // its handling of invalid indexes is exercised too.
    for (int row = -1; row <= rows; ++row) {
        for (int column = -1; column <= columns; ++column) {
            const QModelIndex index = model.index(row, column);
            // The index must be valid exactly inside the table. The invalid ones are not skipped:
            // data() and flags() below get them as well.
            KELMO_FUZZ_CHECK(index.isValid() == (row >= 0 && row < rows && column >= 0 && column < columns), QByteArray::number(row));
            for (const int role : allRoles) {
                model.data(index, role);
            }
            model.flags(index);
        }
        const QModelIndex name = model.index(row, 0);
        if (!name.isValid()) {
            continue;
        }
        // The member pointers let one template serve both models, whose accessors have different
        // names, such as user() and group().
        const Record *entry = (model.*record)(name);
        KELMO_FUZZ_CHECK(entry, QByteArray::number(row));
        const QString text = model.data(name, Qt::DisplayRole).toString();
        // A record without a name has nothing to compare or to look up, so only its presence is
        // checked.
        if (!entry->name().isEmpty()) {
            KELMO_FUZZ_CHECK(text == entry->name(), text.toLatin1());
            // Arbitrary files may repeat a name, so the search may end at an earlier row, but not
            // at a later one. With "bob" in rows 2 and 5, finding row 2 passes for both, while
            // finding row 5 would fail for row 2.
            const QModelIndex found = (model.*find)(entry->name());
            KELMO_FUZZ_CHECK(found.isValid() && found.row() <= row, text.toLatin1());
        }
    }
}

// Leaves the filter set on the model, so a caller that needs another one afterwards has to set it
// again.
template<typename Model>
int rowsUnder(Model &model, typename Model::Filter filter)
{
    model.setFilter(filter);
    return model.rowCount();
}

void checkUsers(const QList<UserInfo> &users, const QList<GroupInfo> &groups)
{
    // The results are dropped: these calls only have to get through whatever the files hold.
    for (const UserInfo &user : users) {
        user.groupNames();
        user.isSystem();
        user.isKelmoAdmin();
    }
    // value() gives a default-constructed group when the file yields none, where at() would need
    // an element.
    const GroupInfo group = groups.value(0);
    // The extra name stands for a selected user that normally has no account, so the model also
    // has to cope with a selection it cannot match.
    UserListModel model(group, group.users() + QStringList{QStringLiteral("nosuchuser")});
    for (int filter = UserListModel::All; filter <= UserListModel::Unselected + 1; ++filter) {
        model.setFilter(UserListModel::Filter(filter));
        readAll(model, &UserListModel::user, &UserListModel::findUser);
    }
    // Each pair of filters splits every account between them.
    const int all = rowsUnder(model, UserListModel::All);
    // With 5 accounts of which 2 are ordinary, the system filter must show 3. The operands may be
    // evaluated in either order, which does no harm as each call sets its own filter before
    // counting.
    KELMO_FUZZ_CHECK(rowsUnder(model, UserListModel::Ordinary) + rowsUnder(model, UserListModel::System) == all, QByteArray::number(all));
    KELMO_FUZZ_CHECK(rowsUnder(model, UserListModel::Selected) + rowsUnder(model, UserListModel::Unselected) == all, QByteArray::number(all));

    const QStringList selected = model.selectedUserNames();
    // Equal neighbours pass, so a name listed twice does not fail the check.
    KELMO_FUZZ_CHECK(std::is_sorted(selected.cbegin(), selected.cend()), selected.join(QLatin1Char(',')).toLatin1());

    // The counts above end on Selected or Unselected, so the full list is restored before the new
    // name is added.
    model.setFilter(UserListModel::All);
    model.setNewUserName(QStringLiteral("newuser"));
    readAll(model, &UserListModel::user, &UserListModel::findUser);
    // The result is not looked at, as there may be no row to remove. What counts is that the model
    // is consistent again after reload().
    model.removeRows(0, 1);
    model.reload();
    readAll(model, &UserListModel::user, &UserListModel::findUser);
}

void checkGroups(const QList<GroupInfo> &groups, const QList<UserInfo> &users)
{
    // As in checkUsers(), an empty list gives a default-constructed record, here for the user
    // whose primary group is the locked one.
    const UserInfo user = users.value(0);
    GroupListModel model(user.primaryGroup().name(), user.groupNames() + QStringList{QStringLiteral("nosuchgroup")});
    for (int filter = GroupListModel::All; filter <= GroupListModel::Unselected + 1; ++filter) {
        model.setFilter(GroupListModel::Filter(filter));
        readAll(model, &GroupListModel::group, &GroupListModel::findGroup);
    }
    const int all = rowsUnder(model, GroupListModel::All);
    KELMO_FUZZ_CHECK(rowsUnder(model, GroupListModel::Ordinary) + rowsUnder(model, GroupListModel::System) == all, QByteArray::number(all));
    KELMO_FUZZ_CHECK(rowsUnder(model, GroupListModel::Selected) + rowsUnder(model, GroupListModel::Unselected) == all, QByteArray::number(all));

    // In name order, but for the locked group, which leads.
    QStringList selected = model.selectedGroupNames();
    // Only the leading entry is taken out: "users, adm, sudo" with primary group "users" leaves
    // "adm, sudo", which must be sorted. If another group leads, the whole list has to be in
    // order.
    if (!selected.isEmpty() && selected.first() == user.primaryGroup().name()) {
        selected.removeFirst();
    }
    KELMO_FUZZ_CHECK(std::is_sorted(selected.cbegin(), selected.cend()), selected.join(QLatin1Char(',')).toLatin1());

    model.setFilter(GroupListModel::All);
    model.setNewGroupName(QStringLiteral("newgroup"));
    readAll(model, &GroupListModel::group, &GroupListModel::findGroup);
    model.removeRows(0, 1);
    model.reload();
    readAll(model, &GroupListModel::group, &GroupListModel::findGroup);
    Q_UNUSED(groups)
}
}

// libFuzzer calls this once, before the first input. The platform must be chosen before the
// application is created, and the fixture check must come before any input is written.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The models' icons come from the theme, which needs a GUI application.
    FuzzSupport::useOffscreenPlatform();
    // Kept to the end, and reachable then: the offscreen platform leaves
    // some of its objects behind when the application is destroyed.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application)
    FuzzSupport::silenceMessages();
    FuzzSupport::requireFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Asking for 2 sections makes both at() calls below valid for any input. One without a "%%"
    // line gives an empty group file.
    const QList<FuzzSupport::Section> files = FuzzSupport::sections(data, size, 2);
    if (!SystemFixture::writePasswd(files.at(0).content) || !SystemFixture::writeGroup(files.at(1).content)) {
        FuzzSupport::fail("cannot write the account fixture");
    }
    const QList<UserInfo> users = UserInfo::getUsers();
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    GroupInfo::getPrimaryGroups();
    // Looks up each record by the keys it was read with. Since ids and names may repeat, the
    // result is not compared with the record.
    for (const UserInfo &user : users) {
        UserInfo::getUser(user.uid());
        UserInfo::getUser(user.name());
    }
    for (const GroupInfo &group : groups) {
        GroupInfo::getGroup(group.gid());
        GroupInfo::getGroup(group.name());
    }
    checkUsers(users, groups);
    checkGroups(groups, users);
    return 0;
}
