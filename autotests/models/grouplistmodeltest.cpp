/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only GroupListModel does: its filters and columns, and the locked
// group, which also leads the selected names. What it shares with
// UserListModel is in accountrowstest.cpp.

#include <KelmoUsersQt/grouplistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QIcon>
#include <QMetaEnum>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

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

QByteArray groupDatabaseWith(const QByteArray &line, const QByteArray &replacement)
{
    QByteArray group = testData(QStringLiteral("models/group"));
    if (!group.contains(line)) {
        qFatal("no line %s in the group fixture", line.constData());
    }
    return group.replace(line, replacement);
}
}

class GroupListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void enumerations();
    void initialState_data();
    void initialState();
    void filter_data();
    void filter();
    void sameFilterChangesNothing();
    void filterIgnoresTheLock();
    void roles_data();
    void roles();
    void gidSortsNumerically();
    void headers_data();
    void headers();
    void selectedGroupNames_data();
    void selectedGroupNames();
    void lockedGroup();
    void lockOfAGroupCreatedLater();
    void lockOfADuplicatedName();
    void reloadGroupReadsMembers();
    void reloadGroupAndTheLock_data();
    void reloadGroupAndTheLock();
    void newNameRowIsNeverLocked_data();
    void newNameRowIsNeverLocked();
    void removeLockedGroup();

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

void GroupListModelTest::reloadGroupReadsMembers()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    QVERIFY(SystemFixture::writeGroup(groupDatabaseWith("twin:x:1200:", "twin:x:1200:alice")));

    model.reloadGroup(QStringLiteral("twin"));
    // twin is the primary group of the two twin accounts, who follow the
    // members of its line.
    QCOMPARE(model.group(model.findGroup(QStringLiteral("twin")))->users(), names("alice twin"));
    // The full list was refreshed too, not only the rows shown.
    model.applyFilter();
    QCOMPARE(model.group(model.findGroup(QStringLiteral("twin")))->users(), names("alice twin"));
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

QTEST_MAIN(GroupListModelTest)

#include "grouplistmodeltest.moc"
