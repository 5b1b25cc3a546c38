/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only UserListModel does: its filters and columns, and the lock of
// the accounts whose primary group the model was made for. What it shares
// with GroupListModel is in accountrowstest.cpp.

#include <KelmoUsersQt/userlistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QIcon>
#include <QMetaEnum>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The fixture accounts in model order.
const QStringList allUsers = names("007 Bob Zack admin alice daemon highest nobody root sysmax twin twin zoe");
const QStringList ordinaryUsers = names("007 Bob Zack admin alice highest twin twin zoe");
}

class UserListModelTest : public QObject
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
    void roles_data();
    void roles();
    void uidSortsNumerically();
    void headers_data();
    void headers();
    void lockedMembers();
    void lockFollowsThePasswdDatabase();
    void noLockWithoutGroup();
    void reloadUserDoesNotRefilter();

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
    const QModelIndex nameIndex = model.index(row, UserListModel::NameColumn);
    const QModelIndex uidIndex = model.index(row, UserListModel::UidColumn);
    const QModelIndex systemIndex = model.index(row, UserListModel::SystemColumn);

    QCOMPARE(nameIndex.data(Qt::DisplayRole), QVariant(name));
    const QVariant decoration = nameIndex.data(Qt::DecorationRole);
    QCOMPARE(decoration.userType(), qMetaTypeId<QIcon>());
    QCOMPARE(decoration.value<QIcon>().name(), system ? QStringLiteral("user-system") : QStringLiteral("user"));
    QVERIFY(!decoration.value<QIcon>().isNull());
    // No check box while the model is not selectable.
    QVERIFY(!nameIndex.data(Qt::CheckStateRole).isValid());

    // Unsigned, so that a sorting proxy compares numbers.
    const QVariant uidValue = uidIndex.data(Qt::DisplayRole);
    QCOMPARE(uidValue.userType(), int(QMetaType::UInt));
    QCOMPARE(uidValue.toUInt(), uid);

    QCOMPARE(systemIndex.data(Qt::DisplayRole), QVariant(system ? QStringLiteral("Yes") : QStringLiteral("No")));

    for (const QModelIndex &cell : {nameIndex, uidIndex, systemIndex}) {
        for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::FontRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
            QVERIFY2(!cell.data(role).isValid(), qPrintable(QStringLiteral("column %1, role %2").arg(cell.column()).arg(role)));
        }
    }
    QVERIFY(!uidIndex.data(Qt::DecorationRole).isValid());
    QVERIFY(!systemIndex.data(Qt::CheckStateRole).isValid());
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

QTEST_MAIN(UserListModelTest)

#include "userlistmodeltest.moc"
