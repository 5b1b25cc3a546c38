/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userlistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QIcon>
#include <QMetaEnum>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>

namespace
{
// The fixture accounts in model order.
const QStringList allUsers = names("007 Bob Zack admin alice daemon highest nobody root sysmax twin twin zoe");
const QStringList ordinaryUsers = names("007 Bob Zack admin alice highest twin twin zoe");

QStringList enumKeys(const QMetaEnum &metaEnum)
{
    QStringList keys;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        keys.append(QStringLiteral("%1=%2").arg(QString::fromLatin1(metaEnum.key(i))).arg(metaEnum.value(i)));
    }
    return keys;
}

using Operation = std::function<void(UserListModel &)>;
}

Q_DECLARE_METATYPE(Operation)

class UserListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void enumerations();
    void tableShape();
    void initialState_data();
    void initialState();
    void sortKeepsDatabaseOrderOfEqualNames();
    void filter_data();
    void filter();
    void sameFilterChangesNothing();
    void roles_data();
    void roles();
    void uidSortsNumerically();
    void headers_data();
    void headers();
    void setSelectable();
    void setData_data();
    void setData();
    void setDataIgnoresOtherCells_data();
    void setDataIgnoresOtherCells();
    void setDataWithoutCheckBoxes();
    void setDataWithForeignIndex();
    void tickingUnderSelectionFilters();
    void setSelectedUserName_data();
    void setSelectedUserName();
    void setSelectedUserNames();
    void selectedUserNames();
    void lockedMembers();
    void lockFollowsThePasswdDatabase();
    void noLockWithoutGroup();
    void findUser();
    void staleIndex();
    void newNameRow();
    void newNameRowOnEmptyModel();
    void newNameRowLifetime_data();
    void newNameRowLifetime();
    void removeRows_data();
    void removeRows();
    void removeRowsUnderValidParent();
    void removeNewNameRow();
    void removeDuplicatedName();
    void reloadUser();
    void reloadUserDoesNotRefilter();
    void reload();
    void namelessEntryIsNoAccount();

private:
    QTemporaryDir m_iconThemeDir;
};

void UserListModelTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    ModelSignals::registerArgumentTypes();
    QVERIFY(m_iconThemeDir.isValid());
    QVERIFY(installIconTheme(m_iconThemeDir.path(), names("user user-system")));
}

void UserListModelTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void UserListModelTest::enumerations()
{
    // The selection dialog puts these values into its combo box, and the
    // column count is read off the meta-object.
    const QMetaObject &metaObject = UserListModel::staticMetaObject;
    const QMetaEnum filter = metaObject.enumerator(metaObject.indexOfEnumerator("Filter"));
    QVERIFY(filter.isValid());
    QCOMPARE(enumKeys(filter), names("All=0 Ordinary=1 System=2 Administrators=3 Selected=4 Unselected=5"));
    const QMetaEnum column = metaObject.enumerator(metaObject.indexOfEnumerator("Column"));
    QVERIFY(column.isValid());
    QCOMPARE(enumKeys(column), names("NameColumn=0 UidColumn=1 SystemColumn=2"));
}

void UserListModelTest::tableShape()
{
    UserListModel model;
    const auto tester = attachTester(&model);

    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), ordinaryUsers.size());
    // A table has no children: under a valid parent there are no rows or
    // columns, which Qt's model checks insist on.
    const QModelIndex cell = model.index(0, 0);
    QVERIFY(cell.isValid());
    QCOMPARE(model.rowCount(cell), 0);
    QCOMPARE(model.columnCount(cell), 0);
    QVERIFY(!static_cast<const QAbstractItemModel &>(model).hasChildren(cell));
    QVERIFY(!model.index(0, 3).isValid());
}

void UserListModelTest::initialState_data()
{
    QTest::addColumn<bool>("forGroup");

    QTest::newRow("plain") << false;
    QTest::newRow("for a group") << true;
}

void UserListModelTest::initialState()
{
    QFETCH(bool, forGroup);

    const std::unique_ptr<UserListModel> model =
        forGroup ? std::make_unique<UserListModel>(GroupInfo::getGroup(QStringLiteral("staff")), names("alice")) : std::make_unique<UserListModel>();
    const auto tester = attachTester(model.get());

    QCOMPARE(model->filter(), UserListModel::Ordinary);
    QCOMPARE(model->isSelectable(), forGroup);
    QVERIFY(!model->isEmpty());
    // Upper case before lower case, digits before both: QString order, no locale.
    QCOMPARE(columnTexts(*model), ordinaryUsers);
    QCOMPARE(model->selectedUserNames(), forGroup ? names("alice") : QStringList());
    QCOMPARE(checkState(*model, QStringLiteral("alice")), forGroup ? QVariant(int(Qt::Checked)) : QVariant());
}

void UserListModelTest::sortKeepsDatabaseOrderOfEqualNames()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);

    const int firstTwin = rowOf(model, QStringLiteral("twin"));
    QVERIFY(firstTwin >= 0);
    // Listed with UID 1201 first in the fixture.
    QCOMPARE(model.user(model.index(firstTwin, 0))->uid(), 1201u);
    QCOMPARE(model.user(model.index(firstTwin + 1, 0))->uid(), 1200u);
    QCOMPARE(model.user(model.index(firstTwin + 1, 0))->name(), QStringLiteral("twin"));
}

void UserListModelTest::filter_data()
{
    QTest::addColumn<UserListModel::Filter>("filter");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("All") << UserListModel::All << allUsers;
    QTest::newRow("Ordinary") << UserListModel::Ordinary << ordinaryUsers;
    QTest::newRow("System: UID 0 to 999 and 65534") << UserListModel::System << names("daemon nobody root sysmax");
    QTest::newRow("Administrators") << UserListModel::Administrators << names("admin root");
    QTest::newRow("Selected: ticked accounts, hidden or not") << UserListModel::Selected << names("Bob root");
    QTest::newRow("Unselected") << UserListModel::Unselected << names("007 Zack admin alice daemon highest nobody sysmax twin twin zoe");
    QTest::newRow("out of range shows all") << static_cast<UserListModel::Filter>(42) << allUsers;
}

void UserListModelTest::filter()
{
    QFETCH(UserListModel::Filter, filter);
    QFETCH(QStringList, rows);

    UserListModel model(GroupInfo(), names("Bob root ghost"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setFilter(filter);
    QCOMPARE(model.filter(), filter);
    QCOMPARE(columnTexts(model), rows);
    // Ordinary is where the model starts, so it is no change.
    QCOMPARE(spies.resets.count(), filter == UserListModel::Ordinary ? 0 : 1);
    QCOMPARE(spies.total(), spies.resets.count());
    QCOMPARE(model.isEmpty(), rows.isEmpty());
}

void UserListModelTest::sameFilterChangesNothing()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::System);
    ModelSignals spies(&model);

    model.setFilter(UserListModel::System);
    QCOMPARE(spies.total(), 0);
    QCOMPARE(columnTexts(model), names("daemon nobody root sysmax"));
}

void UserListModelTest::roles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned int>("uid");
    QTest::addColumn<bool>("system");

    QTest::newRow("UID 0") << QStringLiteral("root") << 0u << true;
    QTest::newRow("UID 999") << QStringLiteral("sysmax") << 999u << true;
    QTest::newRow("UID 1000") << QStringLiteral("alice") << 1000u << false;
    QTest::newRow("UID 65534") << QStringLiteral("nobody") << 65534u << true;
    QTest::newRow("UID 65535") << QStringLiteral("highest") << 65535u << false;
}

void UserListModelTest::roles()
{
    QFETCH(QString, name);
    QFETCH(unsigned int, uid);
    QFETCH(bool, system);

    UserListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    const int row = rowOf(model, name);
    QVERIFY(row >= 0);
    const QModelIndex nameCell = model.index(row, UserListModel::NameColumn);
    const QModelIndex uidCell = model.index(row, UserListModel::UidColumn);
    const QModelIndex systemCell = model.index(row, UserListModel::SystemColumn);

    QCOMPARE(nameCell.data(Qt::DisplayRole), QVariant(name));
    const QVariant decoration = nameCell.data(Qt::DecorationRole);
    QCOMPARE(decoration.userType(), qMetaTypeId<QIcon>());
    QCOMPARE(decoration.value<QIcon>().name(), system ? QStringLiteral("user-system") : QStringLiteral("user"));
    QVERIFY(!decoration.value<QIcon>().isNull());
    // No check box while the model is not selectable.
    QVERIFY(!nameCell.data(Qt::CheckStateRole).isValid());

    // Unsigned, so that a sorting proxy compares numbers.
    const QVariant uidValue = uidCell.data(Qt::DisplayRole);
    QCOMPARE(uidValue.userType(), int(QMetaType::UInt));
    QCOMPARE(uidValue.toUInt(), uid);

    QCOMPARE(systemCell.data(Qt::DisplayRole), QVariant(system ? QStringLiteral("Yes") : QStringLiteral("No")));

    for (const QModelIndex &cell : {nameCell, uidCell, systemCell}) {
        for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::FontRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
            QVERIFY2(!cell.data(role).isValid(), qPrintable(QStringLiteral("column %1, role %2").arg(cell.column()).arg(role)));
        }
    }
    QVERIFY(!uidCell.data(Qt::DecorationRole).isValid());
    QVERIFY(!systemCell.data(Qt::CheckStateRole).isValid());
}

void UserListModelTest::uidSortsNumerically()
{
    UserListModel model;
    model.setFilter(UserListModel::All);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    const auto tester = attachTester(&model);
    const auto proxyTester = attachTester(&proxy);

    proxy.sort(UserListModel::UidColumn);
    // As text, 999 would sort after 65535.
    QCOMPARE(columnTexts(proxy, UserListModel::UidColumn), names("0 1 999 1000 1001 1002 1003 1007 1100 1200 1201 65534 65535"));
}

void UserListModelTest::headers_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("header");

    QTest::newRow("name") << 0 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Name"));
    QTest::newRow("UID") << 1 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("UID"));
    QTest::newRow("system") << 2 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    QTest::newRow("orientation is not consulted") << 1 << Qt::Vertical << int(Qt::DisplayRole) << QVariant(QStringLiteral("UID"));
    QTest::newRow("other section: base class, section + 1") << 3 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(4);
    QTest::newRow("other role: base class") << 0 << Qt::Horizontal << int(Qt::ToolTipRole) << QVariant();
}

void UserListModelTest::headers()
{
    QFETCH(int, section);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, header);

    UserListModel model;
    const auto tester = attachTester(&model);
    QCOMPARE(model.headerData(section, orientation, role), header);
}

void UserListModelTest::setSelectable()
{
    UserListModel model(GroupInfo(), names("alice"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);
    const QModelIndex alice = model.index(rowOf(model, QStringLiteral("alice")), 0);

    model.setSelectable(true);
    QCOMPARE(spies.total(), 0);

    model.setSelectable(false);
    QCOMPARE(spies.resets.count(), 1);
    QVERIFY(!model.isSelectable());
    QVERIFY(!alice.data(Qt::CheckStateRole).isValid());
    QCOMPARE(model.flags(alice), nameFlags);

    model.setSelectable(true);
    QCOMPARE(spies.resets.count(), 2);
    QCOMPARE(spies.total(), 2);
    QCOMPARE(alice.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(model.index(rowOf(model, QStringLiteral("zoe")), 0).data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QCOMPARE(model.flags(alice), checkableNameFlags);
    // The selection is kept while the boxes are hidden.
    QCOMPARE(model.selectedUserNames(), names("alice"));
}

void UserListModelTest::setData_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("tickedAfter");

    QTest::newRow("Checked ticks") << false << QVariant(int(Qt::Checked)) << true;
    QTest::newRow("Checked on a ticked row") << true << QVariant(int(Qt::Checked)) << true;
    QTest::newRow("Unchecked unticks") << true << QVariant(int(Qt::Unchecked)) << false;
    QTest::newRow("PartiallyChecked unticks") << true << QVariant(int(Qt::PartiallyChecked)) << false;
    QTest::newRow("text converted to 2 ticks") << false << QVariant(QStringLiteral("2")) << true;
    QTest::newRow("invalid value unticks") << true << QVariant() << false;
}

void UserListModelTest::setData()
{
    QFETCH(bool, ticked);
    QFETCH(QVariant, value);
    QFETCH(bool, tickedAfter);

    UserListModel model(GroupInfo(), ticked ? names("zoe") : QStringList());
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);
    const QModelIndex zoe = model.index(rowOf(model, QStringLiteral("zoe")), UserListModel::NameColumn);

    QVERIFY(model.setData(zoe, value, Qt::CheckStateRole));
    QCOMPARE(zoe.data(Qt::CheckStateRole), QVariant(int(tickedAfter ? Qt::Checked : Qt::Unchecked)));
    QCOMPARE(model.selectedUserNames(), tickedAfter ? names("zoe") : QStringList());

    // One cell, the check state only, and no re-filtering.
    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    const QList<QVariant> arguments = spies.changed.first();
    QCOMPARE(arguments.at(0).toModelIndex(), zoe);
    QCOMPARE(arguments.at(1).toModelIndex(), zoe);
    QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int>{Qt::CheckStateRole});
}

void UserListModelTest::setDataIgnoresOtherCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");

    QTest::newRow("UID column") << int(UserListModel::UidColumn) << int(Qt::CheckStateRole);
    QTest::newRow("system column") << int(UserListModel::SystemColumn) << int(Qt::CheckStateRole);
    QTest::newRow("edit role") << int(UserListModel::NameColumn) << int(Qt::EditRole);
    QTest::newRow("display role") << int(UserListModel::NameColumn) << int(Qt::DisplayRole);
    QTest::newRow("invalid index") << -1 << int(Qt::CheckStateRole);
}

void UserListModelTest::setDataIgnoresOtherCells()
{
    QFETCH(int, column);
    QFETCH(int, role);

    UserListModel model(GroupInfo(), QStringList{});
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);
    const QModelIndex cell = column < 0 ? QModelIndex() : model.index(rowOf(model, QStringLiteral("zoe")), column);

    QVERIFY(!model.setData(cell, int(Qt::Checked), role));
    QCOMPARE(spies.total(), 0);
    QVERIFY(model.selectedUserNames().isEmpty());
    QCOMPARE(columnTexts(model), ordinaryUsers);
}

void UserListModelTest::setDataWithoutCheckBoxes()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    const QModelIndex zoe = model.index(rowOf(model, QStringLiteral("zoe")), 0);

    // The flags keep views from ticking; the model itself still takes it.
    QVERIFY(model.setData(zoe, int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(!zoe.data(Qt::CheckStateRole).isValid());
    QCOMPARE(model.selectedUserNames(), names("zoe"));
}

void UserListModelTest::setDataWithForeignIndex()
{
    UserListModel model(GroupInfo(), QStringList{});
    const auto tester = attachTester(&model);
    QStandardItemModel other(model.rowCount(), 1);
    const int zoeRow = rowOf(model, QStringLiteral("zoe"));
    ModelSignals spies(&model);

    // Only the row number counts, but what views and proxies hear of must
    // be a cell of this model.
    QVERIFY(model.setData(other.index(zoeRow, 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("zoe"));
    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), model.index(zoeRow, 0));
    QCOMPARE(spies.changed.first().at(1).toModelIndex(), model.index(zoeRow, 0));
}

void UserListModelTest::tickingUnderSelectionFilters()
{
    UserListModel model(GroupInfo(), names("alice Bob"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::Selected);
    QCOMPARE(columnTexts(model), names("Bob alice"));
    ModelSignals spies(&model);

    // A tick through the view leaves the row where it is...
    QVERIFY(model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(model), names("Bob alice"));
    QCOMPARE(spies.resets.count(), 0);

    // ...the selection operations filter again at once.
    model.setSelectedUserName(QStringLiteral("Bob"), false);
    QCOMPARE(spies.resets.count(), 1);
    QVERIFY(columnTexts(model).isEmpty());
    QVERIFY(model.isEmpty());

    model.setFilter(UserListModel::Unselected);
    QCOMPARE(columnTexts(model), allUsers);
    QVERIFY(model.setData(model.index(rowOf(model, QStringLiteral("zoe")), 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(model), allUsers);
    model.setSelectedUserName(QStringLiteral("alice"), true);
    QCOMPARE(columnTexts(model), names("007 Bob Zack admin daemon highest nobody root sysmax twin twin"));
}

void UserListModelTest::setSelectedUserName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("selectedAfter");

    QTest::newRow("tick a ticked name") << QStringLiteral("alice") << true << false << names("alice");
    QTest::newRow("untick a name that is not ticked") << QStringLiteral("Bob") << false << false << names("alice");
    QTest::newRow("untick a name without account") << QStringLiteral("ghost") << false << false << names("alice");
    QTest::newRow("tick another name") << QStringLiteral("Bob") << true << true << names("Bob alice");
    QTest::newRow("untick a ticked name") << QStringLiteral("alice") << false << true << QStringList();
    QTest::newRow("tick a name without account") << QStringLiteral("ghost") << true << true << names("alice");
}

void UserListModelTest::setSelectedUserName()
{
    QFETCH(QString, name);
    QFETCH(bool, selected);
    QFETCH(bool, reset);
    QFETCH(QStringList, selectedAfter);

    UserListModel model(GroupInfo(), names("alice"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setSelectedUserName(name, selected);
    QCOMPARE(spies.resets.count(), reset ? 1 : 0);
    QCOMPARE(spies.total(), spies.resets.count());
    QCOMPARE(model.selectedUserNames(), selectedAfter);
}

void UserListModelTest::setSelectedUserNames()
{
    UserListModel model(GroupInfo(), names("alice Bob"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    // A replacement, not a merge; duplicates collapse.
    model.setSelectedUserNames(names("zoe root zoe"));
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(model.selectedUserNames(), names("root zoe"));
    QCOMPARE(checkState(model, QStringLiteral("alice")), QVariant(int(Qt::Unchecked)));

    // Always a reset, even when nothing changed.
    model.setSelectedUserNames(names("root zoe"));
    QCOMPARE(spies.resets.count(), 2);
    QCOMPARE(spies.total(), 2);

    model.setSelectedUserNames(QStringList());
    QVERIFY(model.selectedUserNames().isEmpty());
}

void UserListModelTest::selectedUserNames()
{
    UserListModel model(GroupInfo(), names("zoe ghost root Alice alice"));
    const auto tester = attachTester(&model);

    // Name order, hidden accounts included, names without account left out;
    // names compare exactly.
    QCOMPARE(model.selectedUserNames(), names("alice root zoe"));

    model.setFilter(UserListModel::System);
    QCOMPARE(model.selectedUserNames(), names("alice root zoe"));
}

void UserListModelTest::lockedMembers()
{
    UserListModel model(GroupInfo::getGroup(QStringLiteral("staff")), names("alice Bob ghost"));
    const auto tester = attachTester(&model);

    // Bob and zoe have "staff" as primary group; alice is only listed in it.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.index(row, 0).data().toString();
        const bool locked = name == QLatin1String("Bob") || name == QLatin1String("zoe");
        QCOMPARE(model.flags(model.index(row, UserListModel::NameColumn)), locked ? Qt::ItemFlags() : checkableNameFlags);
        QCOMPARE(model.flags(model.index(row, UserListModel::UidColumn)), locked ? Qt::ItemFlags() : tableFlags);
        QCOMPARE(model.flags(model.index(row, UserListModel::SystemColumn)), locked ? Qt::ItemFlags() : tableFlags);
    }

    // The lock is in the flags only: the state is still reported and taken.
    const QModelIndex bob = model.index(rowOf(model, QStringLiteral("Bob")), 0);
    QCOMPARE(bob.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(checkState(model, QStringLiteral("zoe")), QVariant(int(Qt::Unchecked)));
    QVERIFY(model.setData(bob, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("alice"));

    model.setSelectable(false);
    QCOMPARE(model.flags(model.index(rowOf(model, QStringLiteral("alice")), 0)), nameFlags);
    QCOMPARE(model.flags(bob), Qt::ItemFlags());

    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags());
}

void UserListModelTest::lockFollowsThePasswdDatabase()
{
    UserListModel model(GroupInfo::getGroup(QStringLiteral("staff")), QStringList());
    const auto tester = attachTester(&model);
    const QModelIndex bob = model.index(rowOf(model, QStringLiteral("Bob")), 0);
    const QModelIndex alice = model.index(rowOf(model, QStringLiteral("alice")), 0);
    QCOMPARE(model.flags(bob), Qt::ItemFlags());

    // Bob moves to alice's group and alice to "staff".
    QByteArray passwd = testData(QStringLiteral("models/passwd"));
    passwd.replace("Bob:x:1001:2000:", "Bob:x:1001:1000:");
    passwd.replace("alice:x:1000:1000:", "alice:x:1000:2000:");
    QVERIFY(SystemFixture::writePasswd(passwd));

    ModelSignals spies(&model);
    QCOMPARE(model.flags(bob), checkableNameFlags);
    QCOMPARE(model.flags(alice), Qt::ItemFlags());
    QCOMPARE(spies.total(), 0);
}

void UserListModelTest::noLockWithoutGroup()
{
    UserListModel model(GroupInfo(), QStringList{});
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::System);

    // root's primary GID is 0, as is the empty group's; that is no lock.
    const QModelIndex root = model.index(rowOf(model, QStringLiteral("root")), 0);
    QVERIFY(root.isValid());
    QCOMPARE(model.flags(root), checkableNameFlags);
}

void UserListModelTest::findUser()
{
    UserListModel model;
    const auto tester = attachTester(&model);

    const QModelIndex alice = model.findUser(QStringLiteral("alice"));
    QCOMPARE(alice, model.index(rowOf(model, QStringLiteral("alice")), 0));
    QCOMPARE(model.user(alice)->uid(), 1000u);
    QCOMPARE(model.user(model.index(alice.row(), UserListModel::SystemColumn)), model.user(alice));
    QVERIFY(!model.user(QModelIndex()));

    // Exact names only, and rows the filter hides are not found.
    QVERIFY(!model.findUser(QStringLiteral("Alice")).isValid());
    QVERIFY(!model.findUser(QStringLiteral("ghost")).isValid());
    QVERIFY(!model.findUser(QStringLiteral("root")).isValid());
    model.setFilter(UserListModel::All);
    const QModelIndex root = model.findUser(QStringLiteral("root"));
    QVERIFY(root.isValid());
    QCOMPARE(root.data().toString(), QStringLiteral("root"));

    const QModelIndex twin = model.findUser(QStringLiteral("twin"));
    QCOMPARE(model.user(twin)->uid(), 1201u);
}

void UserListModelTest::staleIndex()
{
    UserListModel model(GroupInfo(), names("zoe"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    const QModelIndex zoe = model.index(model.rowCount() - 1, 0);
    QCOMPARE(zoe.data().toString(), QStringLiteral("zoe"));

    model.setFilter(UserListModel::System);
    QVERIFY(zoe.row() >= model.rowCount());
    QVERIFY(!model.data(zoe).isValid());
    QVERIFY(!model.data(zoe, Qt::CheckStateRole).isValid());
    QCOMPARE(model.flags(zoe), Qt::ItemFlags());
    QVERIFY(!model.user(zoe));
    QVERIFY(!model.setData(zoe, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("zoe"));
}

void UserListModelTest::newNameRow()
{
    UserListModel model(GroupInfo(), names("alice"));
    const auto tester = attachTester(&model);
    const int rows = model.rowCount();
    ModelSignals spies(&model);

    const QModelIndex newRow = model.setNewUserName(QStringLiteral("newbie"));
    QCOMPARE(newRow, model.index(rows, 0));
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(spies.inserted.first().at(0).toModelIndex(), QModelIndex());
    QCOMPARE(spies.inserted.first().at(1).toInt(), rows);
    QCOMPARE(spies.inserted.first().at(2).toInt(), rows);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), newRow);
    QCOMPARE(spies.changed.first().at(1).toModelIndex(), newRow);
    QCOMPARE(spies.changed.first().at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    QCOMPARE(spies.total(), 2);

    // The rest of the row is the empty record's: UID 0, a system account.
    QCOMPARE(newRow.data().toString(), QStringLiteral("newbie"));
    QCOMPARE(model.index(rows, UserListModel::UidColumn).data(), QVariant(0u));
    QCOMPARE(model.index(rows, UserListModel::SystemColumn).data().toString(), QStringLiteral("Yes"));
    QCOMPARE(newRow.data(Qt::DecorationRole).value<QIcon>().name(), QStringLiteral("user-system"));
    QCOMPARE(newRow.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QVERIFY(model.user(newRow)->isEmpty());

    // Again: no second row, the new text in the same one.
    spies.clear();
    QCOMPARE(model.setNewUserName(QStringLiteral("other")), newRow);
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(newRow.data().toString(), QStringLiteral("other"));
    QCOMPARE(spies.inserted.count(), 0);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), newRow);
    QCOMPARE(spies.total(), 1);

    // Ticking it selects the empty name, which no account has.
    QVERIFY(model.setData(newRow, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(newRow.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(model.selectedUserNames(), names("alice"));
}

void UserListModelTest::newNameRowOnEmptyModel()
{
    UserListModel model(GroupInfo(), QStringList{});
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::Selected);
    QVERIFY(model.isEmpty());
    ModelSignals spies(&model);

    const QModelIndex newRow = model.setNewUserName(QStringLiteral("first"));
    QCOMPARE(newRow, model.index(0, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(spies.inserted.first().at(1).toInt(), 0);
    QVERIFY(!model.isEmpty());
    QCOMPARE(columnTexts(model), names("first"));
}

void UserListModelTest::newNameRowLifetime_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("kept");

    QTest::newRow("setFilter") << Operation([](UserListModel &model) {
        model.setFilter(UserListModel::All);
    }) << false;
    QTest::newRow("setSelectedUserName with effect") << Operation([](UserListModel &model) {
        model.setSelectedUserName(QStringLiteral("zoe"), true);
    }) << false;
    QTest::newRow("setSelectedUserNames") << Operation([](UserListModel &model) {
        model.setSelectedUserNames(names("alice"));
    }) << false;
    QTest::newRow("applyFilter") << Operation([](UserListModel &model) {
        model.applyFilter();
    }) << false;
    QTest::newRow("reload") << Operation([](UserListModel &model) {
        model.reload();
    }) << false;
    QTest::newRow("setFilter to the current value") << Operation([](UserListModel &model) {
        model.setFilter(UserListModel::Ordinary);
    }) << true;
    QTest::newRow("setSelectedUserName without effect") << Operation([](UserListModel &model) {
        model.setSelectedUserName(QStringLiteral("alice"), true);
    }) << true;
    QTest::newRow("setSelectable") << Operation([](UserListModel &model) {
        model.setSelectable(false);
    }) << true;
    QTest::newRow("reloadUser") << Operation([](UserListModel &model) {
        model.reloadUser(QStringLiteral("alice"));
    }) << true;
}

void UserListModelTest::newNameRowLifetime()
{
    QFETCH(Operation, operation);
    QFETCH(bool, kept);

    UserListModel model(GroupInfo(), names("alice"));
    const auto tester = attachTester(&model);
    model.setNewUserName(QStringLiteral("newbie"));

    operation(model);
    const QStringList rows = columnTexts(model);
    QCOMPARE(rows.contains(QLatin1String("newbie")), kept);
    QCOMPARE(model.user(model.index(model.rowCount() - 1, 0))->isEmpty(), kept);

    // A dropped row comes back at the end, whatever the filter.
    const QModelIndex newRow = model.setNewUserName(QStringLiteral("again"));
    QCOMPARE(newRow.row(), kept ? rows.size() - 1 : rows.size());
    QCOMPARE(columnTexts(model).constLast(), QStringLiteral("again"));
}

void UserListModelTest::removeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("rowsAfter");

    const int last = allUsers.size() - 1;
    QTest::newRow("last row") << last << 1 << true << names("007 Bob Zack admin alice daemon highest nobody root sysmax twin twin");
    QTest::newRow("first two rows") << 0 << 2 << true << names("Zack admin alice daemon highest nobody root sysmax twin twin zoe");
    QTest::newRow("three in the middle") << 4 << 3 << true << names("007 Bob Zack admin nobody root sysmax twin twin zoe");
    QTest::newRow("every row") << 0 << allUsers.size() << true << QStringList();
    QTest::newRow("past the end") << last << 2 << false << allUsers;
    QTest::newRow("first row past the end") << last + 1 << 1 << false << allUsers;
    QTest::newRow("negative row") << -1 << 1 << false << allUsers;
    QTest::newRow("negative row reaching into the rows") << -1 << 3 << false << allUsers;
    QTest::newRow("count that overflows") << 1 << std::numeric_limits<int>::max() << false << allUsers;
    QTest::newRow("count 0") << 3 << 0 << true << allUsers;
    QTest::newRow("count 0 at the end") << last + 1 << 0 << true << allUsers;
    QTest::newRow("negative count") << 3 << -2 << true << allUsers;
}

void UserListModelTest::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, rowsAfter);

    UserListModel model(GroupInfo(), names("zoe"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    ModelSignals spies(&model);

    QCOMPARE(model.removeRows(row, count), result);
    QCOMPARE(columnTexts(model), rowsAfter);
    const bool removed = rowsAfter.size() < allUsers.size();
    QCOMPARE(spies.removed.count(), removed ? 1 : 0);
    QCOMPARE(spies.total(), spies.removed.count());
    if (removed) {
        QCOMPARE(spies.removed.first().at(1).toInt(), row);
        QCOMPARE(spies.removed.first().at(2).toInt(), row + count - 1);
    }

    // The accounts are gone from the model, not only from the rows; the
    // selection keeps its names.
    model.setFilter(UserListModel::System);
    model.setFilter(UserListModel::All);
    QCOMPARE(columnTexts(model), rowsAfter);
    QCOMPARE(model.selectedUserNames(), rowsAfter.contains(QLatin1String("zoe")) ? names("zoe") : QStringList());
    model.setSelectedUserNames(names("zoe"));
    QCOMPARE(model.selectedUserNames(), rowsAfter.contains(QLatin1String("zoe")) ? names("zoe") : QStringList());
}

void UserListModelTest::removeRowsUnderValidParent()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    // Cells have no rows below them, so there is nothing to remove there.
    QVERIFY(!model.removeRows(0, 1, model.index(0, 0)));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(columnTexts(model), ordinaryUsers);
}

void UserListModelTest::removeNewNameRow()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    const QModelIndex newRow = model.setNewUserName(QStringLiteral("newbie"));

    QVERIFY(model.removeRow(newRow.row()));
    QCOMPARE(columnTexts(model), ordinaryUsers);
    model.applyFilter();
    QCOMPARE(columnTexts(model), ordinaryUsers);
}

void UserListModelTest::removeDuplicatedName()
{
    UserListModel model(GroupInfo(), names("twin"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    // Both accounts of the name are reported.
    QCOMPARE(model.selectedUserNames(), names("twin twin"));
    const int firstTwin = rowOf(model, QStringLiteral("twin"));

    QVERIFY(model.removeRow(firstTwin));
    // Both accounts of that name have left the model; the other row stays
    // until the rows are next filtered, still ticked.
    const QModelIndex otherTwin = model.index(firstTwin, 0);
    QCOMPARE(otherTwin.data().toString(), QStringLiteral("twin"));
    QCOMPARE(model.user(otherTwin)->uid(), 1200u);
    QCOMPARE(otherTwin.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QVERIFY(model.selectedUserNames().isEmpty());

    model.applyFilter();
    QVERIFY(!model.findUser(QStringLiteral("twin")).isValid());
    QCOMPARE(model.rowCount(), allUsers.size() - 2);

    // Until the next reload finds them again.
    model.reload();
    QCOMPARE(columnTexts(model), allUsers);
    QCOMPARE(model.selectedUserNames(), names("twin twin"));
}

void UserListModelTest::reloadUser()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    QByteArray passwd = testData(QStringLiteral("models/passwd"));
    passwd.replace("alice:x:1000:1000:Alice:", "alice:x:1500:1000:Alice:");
    passwd.replace("root:x:0:0:", "root:x:1999:0:");
    QVERIFY(SystemFixture::writePasswd(passwd));
    ModelSignals spies(&model);

    model.reloadUser(QStringLiteral("alice"));
    model.reloadUser(QStringLiteral("root"));
    model.reloadUser(QStringLiteral("ghost"));
    QCOMPARE(spies.total(), 0);
    const QModelIndex alice = model.findUser(QStringLiteral("alice"));
    QCOMPARE(model.index(alice.row(), UserListModel::UidColumn).data(), QVariant(1500u));
    QCOMPARE(model.user(alice)->uid(), 1500u);

    // The full list was refreshed as well, including the hidden root.
    model.applyFilter();
    QCOMPARE(model.user(model.findUser(QStringLiteral("alice")))->uid(), 1500u);
    const QModelIndex root = model.findUser(QStringLiteral("root"));
    QVERIFY(root.isValid());
    QCOMPARE(model.user(root)->uid(), 1999u);
}

void UserListModelTest::reloadUserDoesNotRefilter()
{
    UserListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::Administrators);
    QCOMPARE(columnTexts(model), names("admin root"));

    QByteArray group = testData(QStringLiteral("models/group"));
    group.replace("kelmo-admin:x:4000:admin,root", "kelmo-admin:x:4000:admin,root,alice");
    QVERIFY(SystemFixture::writeGroup(group));

    model.reloadUser(QStringLiteral("alice"));
    QCOMPARE(columnTexts(model), names("admin root"));
    model.applyFilter();
    QCOMPARE(columnTexts(model), names("admin alice root"));
}

void UserListModelTest::reload()
{
    UserListModel model(GroupInfo(), names("Bob newcomer zoe"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    QVERIFY(model.removeRow(rowOf(model, QStringLiteral("Bob"))));
    model.setNewUserName(QStringLiteral("newbie"));

    QByteArray passwd = testData(QStringLiteral("models/passwd"));
    passwd.replace("zoe:x:1002:2000:Zoe:/home/zoe:/bin/sh\n", "");
    passwd.append("newcomer:x:1500:100::/home/newcomer:/bin/sh\n");
    QVERIFY(SystemFixture::writePasswd(passwd));
    ModelSignals spies(&model);

    model.reload();
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(spies.total(), 1);
    // Read anew: the removed account is back, the new-name row is gone;
    // filter, selection and check boxes are kept.
    QCOMPARE(columnTexts(model), names("007 Bob Zack admin alice daemon highest newcomer nobody root sysmax twin twin"));
    QCOMPARE(model.filter(), UserListModel::All);
    QVERIFY(model.isSelectable());
    QCOMPARE(model.selectedUserNames(), names("Bob newcomer"));
    QCOMPARE(checkState(model, QStringLiteral("newcomer")), QVariant(int(Qt::Checked)));
}

void UserListModelTest::namelessEntryIsNoAccount()
{
    // The C library reads a line with an empty name as an account.
    QByteArray passwd = testData(QStringLiteral("models/passwd"));
    passwd.append(":x:1500:1000:Nameless:/home/nameless:/bin/sh\n");
    QVERIFY(SystemFixture::writePasswd(passwd));

    UserListModel model(GroupInfo(), names("alice"));
    const auto tester = attachTester(&model);
    model.setFilter(UserListModel::All);
    QCOMPARE(columnTexts(model), allUsers);

    // Its empty name would make it pass for the new-name row: showing the
    // new name, reported once that row is ticked, removed with it.
    QModelIndex newRow = model.setNewUserName(QStringLiteral("newbie"));
    QCOMPARE(columnTexts(model).count(QStringLiteral("newbie")), 1);
    QVERIFY(model.setData(newRow, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("alice"));
    QVERIFY(model.removeRow(newRow.row()));
    QCOMPARE(columnTexts(model), allUsers);

    // Where it would be the only row, the new-name row is still added.
    model.setSelectedUserNames({QString()});
    model.setFilter(UserListModel::Selected);
    QVERIFY(model.isEmpty());
    ModelSignals spies(&model);
    newRow = model.setNewUserName(QStringLiteral("newbie"));
    QCOMPARE(newRow, model.index(0, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(columnTexts(model), names("newbie"));
}

QTEST_MAIN(UserListModelTest)

#include "userlistmodeltest.moc"
