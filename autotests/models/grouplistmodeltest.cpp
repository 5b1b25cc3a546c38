/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only GroupListModel does: the locked group, which also leads the
// selected names. What it shares with UserListModel, its filters, columns
// and headers included, is in accountrowstest.cpp.

#include <KelmoUsersQt/grouplistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{
// The ordinary groups of the fixture in model order.
const QStringList ordinaryGroups = names("007 Devs Zack admin alice devs highest kelmo-admin shared shared staff twin");

// Returns the fixture's group database with each occurrence of @p line replaced. The match is on
// plain bytes, so part of a line is enough: "twin:x:1200:" can become "twin:x:1200:alice".
QByteArray groupDatabaseWith(const QByteArray &line, const QByteArray &replacement)
{
    QByteArray group = testData(QStringLiteral("models/group"));
    // replace() silently changes nothing when the text is absent, and a test would then run on the
    // unmodified database. Aborting here shows that the fixture and the test have drifted apart.
    if (!group.contains(line)) {
        qFatal("no line %s in the group fixture", line.constData());
    }
    return group.replace(line, replacement);
}
}

// Each test builds its own model, and some rewrite the group database under it. init() loads the
// databases again before the next test or data row, so the tests don't depend on their order.
class GroupListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void filterIgnoresTheLock();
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
    // A member, because the icon theme search path points into this directory: it is deleted with
    // the object and has to outlast every test.
    QTemporaryDir m_iconThemeDir;
};

void GroupListModelTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // Also registers the argument types of the signal spies, which has to happen before
    // reloadGroupAndTheLock() makes the first one.
    QVERIFY(setUpModelTests(m_iconThemeDir, names("group group-system")));
}

void GroupListModelTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void GroupListModelTest::filterIgnoresTheLock()
{
    GroupListModel model(QStringLiteral("users"), names("users"));
    // Declared after the model and so destroyed before it. Keeping the pointer in a variable keeps
    // the checks running until the function ends.
    const auto tester = attachTester(&model);
    QCOMPARE(lockedRows(model), names("users"));

    // "users" is a system group, so this filter hides it although it is both locked and selected.
    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(columnTexts(model), ordinaryGroups);
    model.setFilter(GroupListModel::Unselected);
    QVERIFY(!columnTexts(model).contains(QLatin1String("users")));
    // Hidden, yet still the first selected name.
    QCOMPARE(model.selectedGroupNames(), names("users"));
}

// The expected lists are in name order, with the locked group moved to the front if it is
// selected. For "alice shared" the name order is alice, shared, shared; locking "shared" gives
// shared, alice, shared.
void GroupListModelTest::selectedGroupNames_data()
{
    QTest::addColumn<QString>("lockedGroup");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("selected");

    // Deliberately out of order, and "ghost" has no group, so it must be missing from every
    // result. Name order is case-sensitive: "Devs" comes before "alice".
    const QStringList three = names("alice staff Devs ghost");
    QTest::newRow("locked group first, the others in name order") << QStringLiteral("staff") << three << names("staff Devs alice");
    QTest::newRow("no locked group: name order") << QString() << three << names("Devs alice staff");
    // The lock alone selects nothing: "staff" isn't added to the result.
    QTest::newRow("locked group not ticked") << QStringLiteral("staff") << names("alice Devs") << names("Devs alice");
    QTest::newRow("locked group first anyway") << QStringLiteral("007") << names("alice 007") << names("007 alice");
    // With no such group there is nothing to put in front, so the result equals that of the row
    // without a locked group.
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
    // Hides "root" and "users", so the comparison after it proves that the names come from the
    // selection and not from the rows shown.
    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(model.selectedGroupNames(), selected);
}

void GroupListModelTest::lockedGroup()
{
    GroupListModel model(QStringLiteral("staff"), names("staff alice"));
    const auto tester = attachTester(&model);

    // Goes through all rows and columns, so that a lock that covers only the name cell, or spreads
    // to another group, is noticed.
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool locked = model.index(row, 0).data().toString() == QLatin1String("staff");
        QCOMPARE(model.flags(model.index(row, GroupListModel::NameColumn)), locked ? Qt::ItemFlags() : checkableNameFlags);
        QCOMPARE(model.flags(model.index(row, GroupListModel::GidColumn)), locked ? Qt::ItemFlags() : tableFlags);
        QCOMPARE(model.flags(model.index(row, GroupListModel::SystemColumn)), locked ? Qt::ItemFlags() : tableFlags);
    }

    // The lock lives in the flags only.
    const QModelIndex staff = nameCell(model, QStringLiteral("staff"));
    QCOMPARE(staff.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    // Flags tell a view what the user may do; setData() doesn't consult them here, so code can
    // still untick the locked group.
    QVERIFY(model.setData(staff, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("alice"));
    QVERIFY(model.setData(staff, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));

    // Takes the check box from the ordinary name cells, but must not give the locked row any flags
    // back.
    model.setSelectable(false);
    QCOMPARE(model.flags(nameCell(model, QStringLiteral("alice"))), nameFlags);
    QCOMPARE(model.flags(staff), Qt::ItemFlags());
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags());
}

void GroupListModelTest::lockOfAGroupCreatedLater()
{
    GroupListModel model(QStringLiteral("newgroup"), names("newgroup alice"));
    const auto tester = attachTester(&model);
    // The model keeps the locked and the selected name even while no group has them; neither shows
    // up until a reload finds the group.
    QVERIFY(lockedRows(model).isEmpty());
    QCOMPARE(model.selectedGroupNames(), names("alice"));

    QByteArray group = testData(QStringLiteral("models/group"));
    // Appending works only because the fixture's last line ends in a newline; otherwise the two
    // entries would run together.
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
    // Equal names are in adjacent rows, so the second "shared" is at firstShared + 1. The GID
    // tells which of the two records came first.
    QCOMPARE(model.group(model.index(firstShared, 0))->gid(), 5001u);
    QCOMPARE(model.flags(model.index(firstShared, 0)), Qt::ItemFlags());
    QCOMPARE(model.flags(model.index(firstShared + 1, 0)), checkableNameFlags);
    // One name, not two: a lock that compared names alone would catch both rows.
    QCOMPARE(lockedRows(model), names("shared"));
}

void GroupListModelTest::reloadGroupReadsMembers()
{
    GroupListModel model;
    const auto tester = attachTester(&model);
    // Changes only the database; the model still holds the old record until reloadGroup() is
    // called.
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

    // The control row: refreshing a record with equal contents must keep the lock.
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
    // Made after the model is filled and the database written, so it counts only what
    // reloadGroup() sends.
    ModelSignals spies(&model);
    // The locked group is as the last reload() found it: a row refreshed
    // since then with other members or another GID is no longer locked.
    model.reloadGroup(QStringLiteral("staff"));
    // The record is exchanged without any notification, so a view isn't told that the flags may
    // have changed.
    QCOMPARE(spies.total(), 0);
    QCOMPARE(lockedRows(model), lockedAfter ? names("staff") : QStringList());
    // Holds in every data row: "staff" still leads when its row has lost the lock. Plain name
    // order would be alice, staff.
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));

    // Filtering copies the refreshed record into the rows; only a reload
    // finds the locked group again.
    model.setFilter(GroupListModel::Ordinary);
    QCOMPARE(lockedRows(model), lockedAfter ? names("staff") : QStringList());

    // Looks "staff" up by name again and takes the record it finds as the locked one, whatever its
    // members or GID are by now.
    model.reload();
    QCOMPARE(lockedRows(model), names("staff"));
}

void GroupListModelTest::newNameRowIsNeverLocked_data()
{
    QTest::addColumn<QString>("lockedGroup");

    QTest::newRow("no locked group") << QString();
    // The locked record stays empty then, equal to the new-name row's.
    QTest::newRow("locked group that does not exist") << QStringLiteral("ghost");
    // Here the locked record is a real one, and the added row must still differ from it.
    QTest::newRow("locked group") << QStringLiteral("root");
}

void GroupListModelTest::newNameRowIsNeverLocked()
{
    QFETCH(QString, lockedGroup);

    GroupListModel model(lockedGroup, QStringList());
    const auto tester = attachTester(&model);
    // Returns the name cell of the added row, whose row number also leads to the GID cell below.
    const QModelIndex newRow = model.setNewGroupName(QStringLiteral("newgroup"));

    QCOMPARE(model.flags(newRow), checkableNameFlags);
    QCOMPARE(model.flags(model.index(newRow.row(), GroupListModel::GidColumn)), tableFlags);
}

void GroupListModelTest::removeLockedGroup()
{
    GroupListModel model(QStringLiteral("staff"), names("alice staff"));
    const auto tester = attachTester(&model);

    // Removes the row from the model only; the group stays in the database, which is why the
    // reload below can bring it back.
    QVERIFY(model.removeRow(rowOf(model, QStringLiteral("staff"))));
    QVERIFY(lockedRows(model).isEmpty());
    // A selected name is reported only while the model has a group for it.
    QCOMPARE(model.selectedGroupNames(), names("alice"));

    model.reload();
    QCOMPARE(lockedRows(model), names("staff"));
    // The selection kept "staff" through the removal, so it returns ticked, locked and in front.
    QCOMPARE(model.selectedGroupNames(), names("staff alice"));
}

// The class has Q_OBJECT in a source file, so the .moc file has to be included after its
// definition.
QTEST_MAIN(GroupListModelTest)

#include "grouplistmodeltest.moc"
