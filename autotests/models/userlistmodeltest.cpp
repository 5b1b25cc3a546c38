/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only UserListModel does: the lock of the accounts whose primary
// group the model was made for. What it shares with GroupListModel, its
// filters, columns and headers included, is in accountrowstest.cpp.

#include <KelmoUsersQt/userlistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QTemporaryDir>
#include <QTest>

class UserListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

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
    QVERIFY(setUpModelTests(m_iconThemeDir, names("user user-system")));
}

void UserListModelTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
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
