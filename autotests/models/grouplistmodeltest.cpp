/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/grouplistmodel.h>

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
// The fixture groups in model order.
const QStringList allGroups = names("007 Devs Zack admin alice daemon devs highest kelmo-admin nogroup root shared shared staff sysmax twin users");
const QStringList ordinaryGroups = names("007 Devs Zack admin alice devs highest kelmo-admin shared shared staff twin");
const QStringList systemGroups = names("daemon nogroup root sysmax users");

/// The names of the rows that have no flags at all.
QStringList lockedRows(const GroupListModel &model)
{
    QStringList locked;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.flags(model.index(row, 0)) == Qt::NoItemFlags) {
            locked.append(model.index(row, 0).data().toString());
        }
    }
    return locked;
}

QStringList enumKeys(const QMetaEnum &metaEnum)
{
    QStringList keys;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        keys.append(QStringLiteral("%1=%2").arg(QString::fromLatin1(metaEnum.key(i))).arg(metaEnum.value(i)));
    }
    return keys;
}

QByteArray groupDatabaseWith(const QByteArray &line, const QByteArray &replacement)
{
    QByteArray group = testData(QStringLiteral("models/group"));
    if (!group.contains(line)) {
        qFatal("no line %s in the group fixture", line.constData());
    }
    return group.replace(line, replacement);
}

using Operation = std::function<void(GroupListModel &)>;
}

Q_DECLARE_METATYPE(Operation)

class GroupListModelTest : public QObject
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
    void filterIgnoresTheLock();
    void roles_data();
    void roles();
    void gidSortsNumerically();
    void headers_data();
    void headers();
    void setSelectable();
    void setData_data();
    void setData();
    void setDataIgnoresOtherCells_data();
    void setDataIgnoresOtherCells();
    void setDataWithForeignIndex();
    void tickingUnderSelectionFilters();
    void setSelectedGroupName_data();
    void setSelectedGroupName();
    void setSelectedGroupNames();
    void selectedGroupNames_data();
    void selectedGroupNames();
    void lockedGroup();
    void lockOfAGroupCreatedLater();
    void lockOfADuplicatedName();
    void reloadGroupAndTheLock_data();
    void reloadGroupAndTheLock();
    void findGroup();
    void staleIndex();
    void newNameRow();
    void newNameRowIsNeverLocked_data();
    void newNameRowIsNeverLocked();
    void newNameRowOnEmptyModel();
    void newNameRowLifetime_data();
    void newNameRowLifetime();
    void removeRows_data();
    void removeRows();
    void removeRowsUnderValidParent();
    void removeNewNameRow();
    void removeDuplicatedName();
    void removeLockedGroup();
    void reloadGroup();
    void reload();
    void namelessEntryIsNoGroup();

private:
    QTemporaryDir m_iconThemeDir;
};

void GroupListModelTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    ModelSignals::registerArgumentTypes();
    QVERIFY(m_iconThemeDir.isValid());
    QVERIFY(installIconTheme(m_iconThemeDir.path(), names("group group-system")));
}

void GroupListModelTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void GroupListModelTest::enumerations()
{
    // From Selected on, the values are not those of the user model.
    const QMetaObject &metaObject = GroupListModel::staticMetaObject;
    const QMetaEnum filter = metaObject.enumerator(metaObject.indexOfEnumerator("Filter"));
    QVERIFY(filter.isValid());
    QCOMPARE(enumKeys(filter), names("All=0 Ordinary=1 System=2 Selected=3 Unselected=4"));
    const QMetaEnum column = metaObject.enumerator(metaObject.indexOfEnumerator("Column"));
    QVERIFY(column.isValid());
    QCOMPARE(enumKeys(column), names("NameColumn=0 GidColumn=1 SystemColumn=2"));
}

void GroupListModelTest::tableShape()
{
    GroupListModel model;
    const auto tester = attachTester(&model);

    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), allGroups.size());
    // A table has no children, which Qt's model checks insist on.
    const QModelIndex cell = model.index(0, 0);
    QCOMPARE(model.rowCount(cell), 0);
    QCOMPARE(model.columnCount(cell), 0);
    QVERIFY(!static_cast<const QAbstractItemModel &>(model).hasChildren(cell));
    QVERIFY(!model.index(0, 3).isValid());
}

void GroupListModelTest::initialState_data()
{
    QTest::addColumn<bool>("withLockedGroup");

    QTest::newRow("plain") << false;
    QTest::newRow("with a locked group") << true;
}

void GroupListModelTest::initialState()
{
    QFETCH(bool, withLockedGroup);

    const std::unique_ptr<GroupListModel> model =
        withLockedGroup ? std::make_unique<GroupListModel>(QStringLiteral("staff"), names("alice staff")) : std::make_unique<GroupListModel>();
    const auto tester = attachTester(model.get());

    // Every group, system groups included.
    QCOMPARE(model->filter(), GroupListModel::All);
    QCOMPARE(columnTexts(*model), allGroups);
    QCOMPARE(model->isSelectable(), withLockedGroup);
    QCOMPARE(model->selectedGroupNames(), withLockedGroup ? names("staff alice") : QStringList());
    QCOMPARE(lockedRows(*model), withLockedGroup ? names("staff") : QStringList());
    QCOMPARE(checkState(*model, QStringLiteral("alice")), withLockedGroup ? QVariant(int(Qt::Checked)) : QVariant());
}

void GroupListModelTest::sortKeepsDatabaseOrderOfEqualNames()
{
    GroupListModel model;
    const auto tester = attachTester(&model);

    const int firstShared = rowOf(model, QStringLiteral("shared"));
    QVERIFY(firstShared >= 0);
    // Listed with GID 5001 first in the fixture.
    QCOMPARE(model.group(model.index(firstShared, 0))->gid(), 5001u);
    QCOMPARE(model.group(model.index(firstShared + 1, 0))->gid(), 5000u);
    QCOMPARE(model.group(model.index(firstShared + 1, 0))->name(), QStringLiteral("shared"));
}

void GroupListModelTest::filter_data()
{
    QTest::addColumn<GroupListModel::Filter>("filter");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("All") << GroupListModel::All << allGroups;
    QTest::newRow("Ordinary") << GroupListModel::Ordinary << ordinaryGroups;
    QTest::newRow("System: GID 0 to 999 and 65534") << GroupListModel::System << systemGroups;
    QTest::newRow("Selected") << GroupListModel::Selected << names("Devs root");
    QTest::newRow("3 is Selected, not administrators") << static_cast<GroupListModel::Filter>(3) << names("Devs root");
    QTest::newRow("Unselected") << GroupListModel::Unselected
                                << names("007 Zack admin alice daemon devs highest kelmo-admin nogroup shared shared staff sysmax twin users");
    QTest::newRow("5 is out of range and shows all") << static_cast<GroupListModel::Filter>(5) << allGroups;
}

void GroupListModelTest::filter()
{
    QFETCH(GroupListModel::Filter, filter);
    QFETCH(QStringList, rows);

    GroupListModel model(QString(), names("Devs root ghost"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setFilter(filter);
    QCOMPARE(model.filter(), filter);
    QCOMPARE(columnTexts(model), rows);
    // All is where the model starts, so it is no change.
    QCOMPARE(spies.resets.count(), filter == GroupListModel::All ? 0 : 1);
    QCOMPARE(spies.total(), spies.resets.count());
}

void GroupListModelTest::sameFilterChangesNothing()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setFilter(GroupListModel::All);
    QCOMPARE(spies.total(), 0);
    model.setFilter(GroupListModel::System);
    model.setFilter(GroupListModel::System);
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(columnTexts(model), systemGroups);
}

void GroupListModelTest::filterIgnoresTheLock()
{
    GroupListModel model(QStringLiteral("users"), names("users"));
    const auto tester = attachTester(&model);
    QCOMPARE(lockedRows(model), names("users"));

    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(columnTexts(model), ordinaryGroups);
    model.setFilter(GroupListModel::Unselected);
    QVERIFY(!columnTexts(model).contains(QLatin1String("users")));
    // Hidden, yet still the first selected name.
    QCOMPARE(model.selectedGroupNames(), names("users"));
}

void GroupListModelTest::roles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned int>("gid");
    QTest::addColumn<bool>("system");

    QTest::newRow("GID 0") << QStringLiteral("root") << 0u << true;
    QTest::newRow("GID 100") << QStringLiteral("users") << 100u << true;
    QTest::newRow("GID 999") << QStringLiteral("sysmax") << 999u << true;
    QTest::newRow("GID 1000") << QStringLiteral("alice") << 1000u << false;
    QTest::newRow("GID 65534") << QStringLiteral("nogroup") << 65534u << true;
    QTest::newRow("GID 65535") << QStringLiteral("highest") << 65535u << false;
}

void GroupListModelTest::roles()
{
    QFETCH(QString, name);
    QFETCH(unsigned int, gid);
    QFETCH(bool, system);

    GroupListModel model;
    const auto tester = attachTester(&model);
    const int row = rowOf(model, name);
    QVERIFY(row >= 0);
    const QModelIndex nameIndex = model.index(row, GroupListModel::NameColumn);
    const QModelIndex gidIndex = model.index(row, GroupListModel::GidColumn);
    const QModelIndex systemIndex = model.index(row, GroupListModel::SystemColumn);

    QCOMPARE(nameIndex.data(Qt::DisplayRole), QVariant(name));
    const QVariant decoration = nameIndex.data(Qt::DecorationRole);
    QCOMPARE(decoration.userType(), qMetaTypeId<QIcon>());
    QCOMPARE(decoration.value<QIcon>().name(), system ? QStringLiteral("group-system") : QStringLiteral("group"));
    QVERIFY(!decoration.value<QIcon>().isNull());
    QVERIFY(!nameIndex.data(Qt::CheckStateRole).isValid());

    // Unsigned, so that a sorting proxy compares numbers.
    const QVariant gidValue = gidIndex.data(Qt::DisplayRole);
    QCOMPARE(gidValue.userType(), int(QMetaType::UInt));
    QCOMPARE(gidValue.toUInt(), gid);

    QCOMPARE(systemIndex.data(Qt::DisplayRole), QVariant(system ? QStringLiteral("Yes") : QStringLiteral("No")));

    for (const QModelIndex &cell : {nameIndex, gidIndex, systemIndex}) {
        for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::FontRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
            QVERIFY2(!cell.data(role).isValid(), qPrintable(QStringLiteral("column %1, role %2").arg(cell.column()).arg(role)));
        }
    }
    QVERIFY(!gidIndex.data(Qt::DecorationRole).isValid());
}

void GroupListModelTest::gidSortsNumerically()
{
    GroupListModel model;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    const auto tester = attachTester(&model);
    const auto proxyTester = attachTester(&proxy);

    proxy.sort(GroupListModel::GidColumn);
    QCOMPARE(columnTexts(proxy, GroupListModel::GidColumn), names("0 1 100 999 1000 1003 1007 1100 1200 2000 3000 3001 4000 5000 5001 65534 65535"));
}

void GroupListModelTest::headers_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("header");

    QTest::newRow("name") << 0 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Name"));
    QTest::newRow("GID") << 1 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("GID"));
    QTest::newRow("system") << 2 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    QTest::newRow("orientation is not consulted") << 2 << Qt::Vertical << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    QTest::newRow("other section: base class, section + 1") << 5 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(6);
    QTest::newRow("other role: base class") << 1 << Qt::Horizontal << int(Qt::DecorationRole) << QVariant();
}

void GroupListModelTest::headers()
{
    QFETCH(int, section);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, header);

    GroupListModel model;
    const auto tester = attachTester(&model);
    QCOMPARE(model.headerData(section, orientation, role), header);
}

void GroupListModelTest::setSelectable()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    model.setSelectedGroupName(QStringLiteral("alice"), true);
    ModelSignals spies(&model);
    const QModelIndex alice = nameCell(model, QStringLiteral("alice"));
    QCOMPARE(model.flags(alice), nameFlags);

    model.setSelectable(false);
    QCOMPARE(spies.total(), 0);

    model.setSelectable(true);
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(spies.total(), 1);
    QVERIFY(model.isSelectable());
    QCOMPARE(model.flags(alice), checkableNameFlags);
    QCOMPARE(alice.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(checkState(model, QStringLiteral("root")), QVariant(int(Qt::Unchecked)));
}

void GroupListModelTest::setData_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("tickedAfter");

    QTest::newRow("Checked ticks") << false << QVariant(int(Qt::Checked)) << true;
    QTest::newRow("Unchecked unticks") << true << QVariant(int(Qt::Unchecked)) << false;
    QTest::newRow("PartiallyChecked unticks") << true << QVariant(int(Qt::PartiallyChecked)) << false;
}

void GroupListModelTest::setData()
{
    QFETCH(bool, ticked);
    QFETCH(QVariant, value);
    QFETCH(bool, tickedAfter);

    GroupListModel model(QString(), ticked ? names("twin") : QStringList());
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);
    const QModelIndex twin = nameCell(model, QStringLiteral("twin"));

    QVERIFY(model.setData(twin, value, Qt::CheckStateRole));
    QCOMPARE(twin.data(Qt::CheckStateRole), QVariant(int(tickedAfter ? Qt::Checked : Qt::Unchecked)));
    QCOMPARE(model.selectedGroupNames(), tickedAfter ? names("twin") : QStringList());

    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    const QList<QVariant> arguments = spies.changed.first();
    QCOMPARE(arguments.at(0).toModelIndex(), twin);
    QCOMPARE(arguments.at(1).toModelIndex(), twin);
    QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int>{Qt::CheckStateRole});
}

void GroupListModelTest::setDataIgnoresOtherCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");

    QTest::newRow("GID column") << int(GroupListModel::GidColumn) << int(Qt::CheckStateRole);
    QTest::newRow("edit role") << int(GroupListModel::NameColumn) << int(Qt::EditRole);
    QTest::newRow("invalid index") << -1 << int(Qt::CheckStateRole);
}

void GroupListModelTest::setDataIgnoresOtherCells()
{
    QFETCH(int, column);
    QFETCH(int, role);

    GroupListModel model(QString(), QStringList{});
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);
    const QModelIndex cell = column < 0 ? QModelIndex() : model.index(rowOf(model, QStringLiteral("twin")), column);

    QVERIFY(!model.setData(cell, int(Qt::Checked), role));
    QCOMPARE(spies.total(), 0);
    QVERIFY(model.selectedGroupNames().isEmpty());
}

void GroupListModelTest::setDataWithForeignIndex()
{
    GroupListModel model(QString(), QStringList{});
    const auto tester = attachTester(&model);
    QStandardItemModel other(model.rowCount(), 1);
    const int twinRow = rowOf(model, QStringLiteral("twin"));
    ModelSignals spies(&model);

    // Only the row number counts, but what views and proxies hear of must
    // be a cell of this model.
    QVERIFY(model.setData(other.index(twinRow, 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("twin"));
    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), model.index(twinRow, 0));
    QCOMPARE(spies.changed.first().at(1).toModelIndex(), model.index(twinRow, 0));
}

void GroupListModelTest::tickingUnderSelectionFilters()
{
    GroupListModel model(QString(), names("alice Devs"));
    const auto tester = attachTester(&model);
    model.setFilter(GroupListModel::Selected);
    QCOMPARE(columnTexts(model), names("Devs alice"));
    ModelSignals spies(&model);

    QVERIFY(model.setData(model.index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(model), names("Devs alice"));
    QCOMPARE(spies.resets.count(), 0);

    model.setSelectedGroupName(QStringLiteral("alice"), false);
    QCOMPARE(spies.resets.count(), 1);
    QVERIFY(model.isEmpty());

    model.setFilter(GroupListModel::Unselected);
    QVERIFY(model.setData(nameCell(model, QStringLiteral("root")), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(model), allGroups);
    model.applyFilter();
    QVERIFY(!columnTexts(model).contains(QLatin1String("root")));
}

void GroupListModelTest::setSelectedGroupName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("selectedAfter");

    QTest::newRow("tick a ticked name") << QStringLiteral("staff") << true << false << names("staff");
    QTest::newRow("untick a name that is not ticked") << QStringLiteral("root") << false << false << names("staff");
    QTest::newRow("tick another name") << QStringLiteral("root") << true << true << names("root staff");
    QTest::newRow("untick a ticked name") << QStringLiteral("staff") << false << true << QStringList();
    QTest::newRow("tick a name without group") << QStringLiteral("ghost") << true << true << names("staff");
}

void GroupListModelTest::setSelectedGroupName()
{
    QFETCH(QString, name);
    QFETCH(bool, selected);
    QFETCH(bool, reset);
    QFETCH(QStringList, selectedAfter);

    GroupListModel model(QString(), names("staff"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setSelectedGroupName(name, selected);
    QCOMPARE(spies.resets.count(), reset ? 1 : 0);
    QCOMPARE(spies.total(), spies.resets.count());
    QCOMPARE(model.selectedGroupNames(), selectedAfter);
}

void GroupListModelTest::setSelectedGroupNames()
{
    GroupListModel model(QString(), names("alice staff"));
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    model.setSelectedGroupNames(names("users root users"));
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(model.selectedGroupNames(), names("root users"));
    QCOMPARE(checkState(model, QStringLiteral("alice")), QVariant(int(Qt::Unchecked)));

    model.setSelectedGroupNames(names("root users"));
    QCOMPARE(spies.resets.count(), 2);
    QCOMPARE(spies.total(), 2);
}

void GroupListModelTest::selectedGroupNames_data()
{
    QTest::addColumn<QString>("lockedGroup");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("selected");

    const QStringList three = names("alice staff Devs ghost");
    QTest::newRow("locked group first, the others in name order") << QStringLiteral("staff") << three << names("staff Devs alice");
    QTest::newRow("no locked group: name order") << QString() << three << names("Devs alice staff");
    QTest::newRow("locked group not ticked") << QStringLiteral("staff") << names("alice Devs") << names("Devs alice");
    QTest::newRow("locked group first anyway") << QStringLiteral("007") << names("alice 007") << names("007 alice");
    QTest::newRow("locked group that does not exist") << QStringLiteral("ghost") << three << names("Devs alice staff");
    QTest::newRow("locked system group, hidden by no filter") << QStringLiteral("root") << names("users root") << names("root users");
    // Only the first of the two names moves; the other keeps its place.
    QTest::newRow("locked group of a duplicated name") << QStringLiteral("shared") << names("alice shared") << names("shared alice shared");
}

void GroupListModelTest::selectedGroupNames()
{
    QFETCH(QString, lockedGroup);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, selected);

    GroupListModel model(lockedGroup, selection);
    const auto tester = attachTester(&model);
    QCOMPARE(model.selectedGroupNames(), selected);
    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(model.selectedGroupNames(), selected);
}

void GroupListModelTest::lockedGroup()
{
    GroupListModel model(QStringLiteral("staff"), names("staff alice"));
    const auto tester = attachTester(&model);

    for (int row = 0; row < model.rowCount(); ++row) {
        const bool locked = model.index(row, 0).data().toString() == QLatin1String("staff");
        QCOMPARE(model.flags(model.index(row, GroupListModel::NameColumn)), locked ? Qt::ItemFlags() : checkableNameFlags);
        QCOMPARE(model.flags(model.index(row, GroupListModel::GidColumn)), locked ? Qt::ItemFlags() : tableFlags);
        QCOMPARE(model.flags(model.index(row, GroupListModel::SystemColumn)), locked ? Qt::ItemFlags() : tableFlags);
    }

    // The lock lives in the flags only.
    const QModelIndex staff = nameCell(model, QStringLiteral("staff"));
    QCOMPARE(staff.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QVERIFY(model.setData(staff, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("alice"));
    QVERIFY(model.setData(staff, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));

    model.setSelectable(false);
    QCOMPARE(model.flags(nameCell(model, QStringLiteral("alice"))), nameFlags);
    QCOMPARE(model.flags(staff), Qt::ItemFlags());
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags());
}

void GroupListModelTest::lockOfAGroupCreatedLater()
{
    GroupListModel model(QStringLiteral("newgroup"), names("newgroup alice"));
    const auto tester = attachTester(&model);
    QVERIFY(lockedRows(model).isEmpty());
    QCOMPARE(model.selectedGroupNames(), names("alice"));

    QByteArray group = testData(QStringLiteral("models/group"));
    group.append("newgroup:x:6000:\n");
    QVERIFY(SystemFixture::writeGroup(group));
    model.reload();
    QCOMPARE(lockedRows(model), names("newgroup"));
    QCOMPARE(model.selectedGroupNames(), names("newgroup alice"));
}

void GroupListModelTest::lockOfADuplicatedName()
{
    GroupListModel model(QStringLiteral("shared"), QStringList());
    const auto tester = attachTester(&model);

    // The first group of the name, as the database lists them, is locked.
    const int firstShared = rowOf(model, QStringLiteral("shared"));
    QCOMPARE(model.group(model.index(firstShared, 0))->gid(), 5001u);
    QCOMPARE(model.flags(model.index(firstShared, 0)), Qt::ItemFlags());
    QCOMPARE(model.flags(model.index(firstShared + 1, 0)), checkableNameFlags);
    QCOMPARE(lockedRows(model), names("shared"));
}

void GroupListModelTest::reloadGroupAndTheLock_data()
{
    QTest::addColumn<QByteArray>("groupDatabase");
    QTest::addColumn<bool>("lockedAfter");

    QTest::newRow("unchanged") << testData(QStringLiteral("models/group")) << true;
    QTest::newRow("members changed") << groupDatabaseWith("staff:x:2000:alice", "staff:x:2000:") << false;
    QTest::newRow("member added") << groupDatabaseWith("staff:x:2000:alice", "staff:x:2000:alice,admin") << false;
    QTest::newRow("GID changed") << groupDatabaseWith("staff:x:2000:alice", "staff:x:2001:alice") << false;
}

void GroupListModelTest::reloadGroupAndTheLock()
{
    QFETCH(QByteArray, groupDatabase);
    QFETCH(bool, lockedAfter);

    GroupListModel model(QStringLiteral("staff"), names("alice staff"));
    const auto tester = attachTester(&model);
    QCOMPARE(lockedRows(model), names("staff"));

    QVERIFY(SystemFixture::writeGroup(groupDatabase));
    ModelSignals spies(&model);
    // The locked group is as the last reload() found it: a row refreshed
    // since then with other members or another GID is no longer locked.
    model.reloadGroup(QStringLiteral("staff"));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(lockedRows(model), lockedAfter ? names("staff") : QStringList());
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));

    // Filtering copies the refreshed record into the rows; only a reload
    // finds the locked group again.
    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(lockedRows(model), lockedAfter ? names("staff") : QStringList());

    model.reload();
    QCOMPARE(lockedRows(model), names("staff"));
}

void GroupListModelTest::findGroup()
{
    GroupListModel model;
    const auto tester = attachTester(&model);

    const QModelIndex devs = model.findGroup(QStringLiteral("devs"));
    QCOMPARE(devs, nameCell(model, QStringLiteral("devs")));
    QCOMPARE(model.group(devs)->gid(), 3001u);
    QCOMPARE(model.group(model.findGroup(QStringLiteral("Devs")))->gid(), 3000u);
    QCOMPARE(model.group(model.index(devs.row(), GroupListModel::GidColumn)), model.group(devs));
    QVERIFY(!model.group(QModelIndex()));
    QVERIFY(!model.findGroup(QStringLiteral("DEVS")).isValid());
    QCOMPARE(model.group(model.findGroup(QStringLiteral("shared")))->gid(), 5001u);

    model.setFilter(GroupListModel::Ordinary);
    QVERIFY(!model.findGroup(QStringLiteral("root")).isValid());
    QVERIFY(model.findGroup(QStringLiteral("staff")).isValid());
}

void GroupListModelTest::staleIndex()
{
    GroupListModel model(QString(), names("users"));
    const auto tester = attachTester(&model);
    const QModelIndex users = model.index(model.rowCount() - 1, 0);
    QCOMPARE(users.data().toString(), QStringLiteral("users"));

    model.setFilter(GroupListModel::Selected);
    QVERIFY(users.row() >= model.rowCount());
    QVERIFY(!model.data(users).isValid());
    QCOMPARE(model.flags(users), Qt::ItemFlags());
    QVERIFY(!model.group(users));
    QVERIFY(!model.setData(users, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("users"));
}

void GroupListModelTest::newNameRow()
{
    GroupListModel model(QStringLiteral("staff"), QStringList());
    const auto tester = attachTester(&model);
    const int rows = model.rowCount();
    ModelSignals spies(&model);

    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("newgroup"));
    QCOMPARE(newRow, model.index(rows, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(spies.inserted.first().at(1).toInt(), rows);
    QCOMPARE(spies.inserted.first().at(2).toInt(), rows);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), newRow);
    QCOMPARE(spies.changed.first().at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    QCOMPARE(spies.total(), 2);

    // GID 0 makes the empty record a system group.
    QCOMPARE(newRow.data().toString(), QStringLiteral("newgroup"));
    QCOMPARE(model.index(rows, GroupListModel::GidColumn).data(), QVariant(0u));
    QCOMPARE(model.index(rows, GroupListModel::SystemColumn).data().toString(), QStringLiteral("Yes"));
    QCOMPARE(newRow.data(Qt::DecorationRole).value<QIcon>().name(), QStringLiteral("group-system"));
    QVERIFY(model.group(newRow)->isEmpty());

    spies.clear();
    QCOMPARE(model.setNewGroupName(QStringLiteral("renamed")), newRow);
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(newRow.data().toString(), QStringLiteral("renamed"));
    QCOMPARE(spies.inserted.count(), 0);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.total(), 1);

    QVERIFY(model.setData(newRow, int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(model.selectedGroupNames().isEmpty());
}

void GroupListModelTest::newNameRowIsNeverLocked_data()
{
    QTest::addColumn<QString>("lockedGroup");

    QTest::newRow("no locked group") << QString();
    // The locked record stays empty then, equal to the new-name row's.
    QTest::newRow("locked group that does not exist") << QStringLiteral("ghost");
    QTest::newRow("locked group") << QStringLiteral("root");
}

void GroupListModelTest::newNameRowIsNeverLocked()
{
    QFETCH(QString, lockedGroup);

    GroupListModel model(lockedGroup, QStringList());
    const auto tester = attachTester(&model);
    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("newgroup"));

    QCOMPARE(model.flags(newRow), checkableNameFlags);
    QCOMPARE(model.flags(model.index(newRow.row(), GroupListModel::GidColumn)), tableFlags);
}

void GroupListModelTest::newNameRowOnEmptyModel()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(GroupListModel::Selected);
    QVERIFY(model.isEmpty());

    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("first"));
    QCOMPARE(newRow, model.index(0, 0));
    QCOMPARE(columnTexts(model), names("first"));
    QVERIFY(!model.isEmpty());
}

void GroupListModelTest::newNameRowLifetime_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("kept");

    QTest::newRow("setFilter") << Operation([](GroupListModel &model) {
        model.setFilter(GroupListModel::Ordinary);
    }) << false;
    QTest::newRow("setSelectedGroupName with effect") << Operation([](GroupListModel &model) {
        model.setSelectedGroupName(QStringLiteral("root"), true);
    }) << false;
    QTest::newRow("setSelectedGroupNames") << Operation([](GroupListModel &model) {
        model.setSelectedGroupNames(names("staff"));
    }) << false;
    QTest::newRow("reload") << Operation([](GroupListModel &model) {
        model.reload();
    }) << false;
    QTest::newRow("setFilter to the current value") << Operation([](GroupListModel &model) {
        model.setFilter(GroupListModel::All);
    }) << true;
    QTest::newRow("setSelectedGroupName without effect") << Operation([](GroupListModel &model) {
        model.setSelectedGroupName(QStringLiteral("staff"), true);
    }) << true;
    QTest::newRow("reloadGroup") << Operation([](GroupListModel &model) {
        model.reloadGroup(QStringLiteral("staff"));
    }) << true;
}

void GroupListModelTest::newNameRowLifetime()
{
    QFETCH(Operation, operation);
    QFETCH(bool, kept);

    GroupListModel model(QString(), names("staff"));
    const auto tester = attachTester(&model);
    model.setNewGroupName(QStringLiteral("newgroup"));

    operation(model);
    const QStringList rows = columnTexts(model);
    QCOMPARE(rows.contains(QLatin1String("newgroup")), kept);

    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("again"));
    QCOMPARE(newRow.row(), kept ? rows.size() - 1 : rows.size());
    QCOMPARE(columnTexts(model).constLast(), QStringLiteral("again"));
}

void GroupListModelTest::removeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("rowsAfter");

    const int last = allGroups.size() - 1;
    QTest::newRow("last row") << last << 1 << true
                              << names("007 Devs Zack admin alice daemon devs highest kelmo-admin nogroup root shared shared staff sysmax twin");
    QTest::newRow("two in the middle") << 1 << 2 << true
                                       << names("007 admin alice daemon devs highest kelmo-admin nogroup root shared shared staff sysmax twin users");
    QTest::newRow("past the end") << last << 2 << false << allGroups;
    QTest::newRow("negative row") << -1 << 2 << false << allGroups;
    QTest::newRow("count that overflows") << 2 << std::numeric_limits<int>::max() << false << allGroups;
    QTest::newRow("count 0") << 0 << 0 << true << allGroups;
    QTest::newRow("negative count") << 5 << -1 << true << allGroups;
}

void GroupListModelTest::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QStringList, rowsAfter);

    GroupListModel model;
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    QCOMPARE(model.removeRows(row, count), result);
    QCOMPARE(columnTexts(model), rowsAfter);
    const bool removed = rowsAfter.size() < allGroups.size();
    QCOMPARE(spies.removed.count(), removed ? 1 : 0);
    QCOMPARE(spies.total(), spies.removed.count());

    model.applyFilter();
    QCOMPARE(columnTexts(model), rowsAfter);
}

void GroupListModelTest::removeRowsUnderValidParent()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    ModelSignals spies(&model);

    QVERIFY(!model.removeRows(0, 1, model.index(0, 0)));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(columnTexts(model), allGroups);
}

void GroupListModelTest::removeNewNameRow()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("newgroup"));

    QVERIFY(model.removeRows(newRow.row(), 1));
    QCOMPARE(columnTexts(model), allGroups);
    model.applyFilter();
    QCOMPARE(columnTexts(model), allGroups);
}

void GroupListModelTest::removeDuplicatedName()
{
    GroupListModel model(QString(), names("shared"));
    const auto tester = attachTester(&model);
    QCOMPARE(model.selectedGroupNames(), names("shared shared"));
    const int firstShared = rowOf(model, QStringLiteral("shared"));

    QVERIFY(model.removeRow(firstShared + 1));
    // Both groups of the name have left the model; the other row stays
    // until the rows are next filtered.
    const QModelIndex other = model.index(firstShared, 0);
    QCOMPARE(other.data().toString(), QStringLiteral("shared"));
    QCOMPARE(model.group(other)->gid(), 5001u);
    QVERIFY(model.selectedGroupNames().isEmpty());

    model.applyFilter();
    QVERIFY(!model.findGroup(QStringLiteral("shared")).isValid());
    model.reload();
    QCOMPARE(columnTexts(model), allGroups);
}

void GroupListModelTest::removeLockedGroup()
{
    GroupListModel model(QStringLiteral("staff"), names("alice staff"));
    const auto tester = attachTester(&model);

    QVERIFY(model.removeRow(rowOf(model, QStringLiteral("staff"))));
    QVERIFY(lockedRows(model).isEmpty());
    QCOMPARE(model.selectedGroupNames(), names("alice"));

    model.reload();
    QCOMPARE(lockedRows(model), names("staff"));
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));
}

void GroupListModelTest::reloadGroup()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    model.setFilter(GroupListModel::Ordinary);
    QByteArray group = groupDatabaseWith("twin:x:1200:", "twin:x:1200:alice");
    group.replace("\nroot:x:0:", "\nroot:x:1999:");
    QVERIFY(SystemFixture::writeGroup(group));
    ModelSignals spies(&model);

    model.reloadGroup(QStringLiteral("twin"));
    model.reloadGroup(QStringLiteral("root"));
    model.reloadGroup(QStringLiteral("ghost"));
    QCOMPARE(spies.total(), 0);
    // twin is the primary group of the two twin accounts.
    QCOMPARE(model.group(model.findGroup(QStringLiteral("twin")))->users(), names("alice twin"));
    QVERIFY(!model.findGroup(QStringLiteral("root")).isValid());

    // The full list was refreshed as well, including the hidden root.
    model.applyFilter();
    QCOMPARE(model.group(model.findGroup(QStringLiteral("twin")))->users(), names("alice twin"));
    const QModelIndex root = model.findGroup(QStringLiteral("root"));
    QVERIFY(root.isValid());
    QCOMPARE(model.group(root)->gid(), 1999u);
}

void GroupListModelTest::reload()
{
    GroupListModel model(QStringLiteral("staff"), names("Devs newgroup"));
    const auto tester = attachTester(&model);
    model.setFilter(GroupListModel::Ordinary);
    QVERIFY(model.removeRow(rowOf(model, QStringLiteral("007"))));
    model.setNewGroupName(QStringLiteral("typed"));

    QByteArray group = groupDatabaseWith("Devs:x:3000:zoe\n", "");
    group.append("newgroup:x:6000:\n");
    QVERIFY(SystemFixture::writeGroup(group));
    ModelSignals spies(&model);

    model.reload();
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(spies.total(), 1);
    QCOMPARE(columnTexts(model), names("007 Zack admin alice devs highest kelmo-admin newgroup shared shared staff twin"));
    QCOMPARE(model.filter(), GroupListModel::Ordinary);
    QVERIFY(model.isSelectable());
    QCOMPARE(model.selectedGroupNames(), names("newgroup"));
    QCOMPARE(lockedRows(model), names("staff"));
}

void GroupListModelTest::namelessEntryIsNoGroup()
{
    // The C library reads a line with an empty name as a group.
    QByteArray group = testData(QStringLiteral("models/group"));
    group.append(":x:6100:alice\n");
    QVERIFY(SystemFixture::writeGroup(group));

    GroupListModel model(QString(), names("alice"));
    const auto tester = attachTester(&model);
    QCOMPARE(columnTexts(model), allGroups);

    // Its empty name would make it pass for the new-name row: showing the
    // new name, reported once that row is ticked, removed with it.
    QModelIndex newRow = model.setNewGroupName(QStringLiteral("newgroup"));
    QCOMPARE(columnTexts(model).count(QStringLiteral("newgroup")), 1);
    QVERIFY(model.setData(newRow, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("alice"));
    QVERIFY(model.removeRow(newRow.row()));
    QCOMPARE(columnTexts(model), allGroups);

    // Where it would be the only row, the new-name row is still added.
    model.setSelectedGroupNames({QString()});
    model.setFilter(GroupListModel::Selected);
    QVERIFY(model.isEmpty());
    ModelSignals spies(&model);
    newRow = model.setNewGroupName(QStringLiteral("newgroup"));
    QCOMPARE(newRow, model.index(0, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(columnTexts(model), names("newgroup"));
}

QTEST_MAIN(GroupListModelTest)

#include "grouplistmodeltest.moc"
