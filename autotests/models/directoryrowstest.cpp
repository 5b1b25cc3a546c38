/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Both models on a site whose other accounts live in a directory: the
// names they are asked about that only the directory holds become rows of
// their own, marked, and count in the result; names no source knows do not.
// The directory is the name service source of the tests, after the files.

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "directoryfixture.h"
#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{
// The lookups by name of the kind getpwnam or getgrnam, in order.
QStringList lookupsOf(const DirectoryFixture &directory, const QString &kind)
{
    QStringList found;
    // The space after the kind is part of the match, so a kind that merely begins another one does
    // not match it. For the kind "getpwnam" the entry "getpwnam erin" passes, and mid(9) leaves
    // "erin". Repeated lookups stay in the list, so a test that compares it also notices a name
    // asked twice.
    for (const QString &lookup : directory.lookups()) {
        if (lookup.startsWith(kind + QLatin1Char(' '))) {
            found.append(lookup.mid(kind.size() + 1));
        }
    }
    return found;
}

// Renders the icon to pixels, because two QIcon objects cannot be compared by what they show. An
// index without a decoration gives a null image, which is why rowsAreMarked() checks for null
// before it compares.
QImage decorationImage(const QModelIndex &index)
{
    return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
}
}

// QtTest runs initTestCase() once but init() before every test function and every data row, so
// each of them starts with a new directory fixture and a recreated site. Most tests hand a model
// names from the local files and from the directory, then read rows, ticks and locks back through
// the helpers of modeltesthelpers.h.
class DirectoryRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void membersOfALocalGroup();
    void membersOfADirectoryGroup();
    void groupsOfADirectoryAccount();
    void unknownNamesStayOut_data();
    void unknownNamesStayOut();
    void tickedLater();
    void untickedRowsStayUntilReload();
    void rowsAreMarked();
    void findOrAddUser_data();
    void findOrAddUser();
    void findOrAddGroup_data();
    void findOrAddGroup();
    void insertedAtItsPlace();
    void localSiteAsBefore();

private:
    // The icon theme search path points into this directory, and it is deleted with its object. It
    // is therefore a member, to outlast every test that draws a decoration.
    QTemporaryDir m_iconThemeDir;
    // Owned through a pointer so that localSiteAsBefore() can end the directory in the middle of a
    // test; the next init() makes another.
    std::unique_ptr<DirectoryFixture> m_directory;
};

void DirectoryRowsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // Also registers the argument types that ModelSignals needs, so it has to run before
    // insertedAtItsPlace() makes its spies.
    QVERIFY(setUpModelTests(m_iconThemeDir, names("user user-system group group-system network-workgroup")));
}

void DirectoryRowsTest::init()
{
    m_directory = std::make_unique<DirectoryFixture>();
    QVERIFY(m_directory->loadDirectorySite());
}

void DirectoryRowsTest::membersOfALocalGroup()
{
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    QCOMPARE(docker.users(), names("alice bob dana dave dora"));
    // The group decides which rows are locked, and the name list decides which are ticked. They
    // are separate arguments, and the second is what brings dana, dave and dora into the model.
    UserListModel model(docker, docker.users());
    const auto tester = attachTester(&model);

    // Before, the three directory members were no rows and dropped out.
    QCOMPARE(model.selectedUserNames(), names("alice bob dana dave dora"));
    // carol is no member but has a row because she is a local account. The rows of the directory
    // are sorted in among the local ones, not appended.
    QCOMPARE(columnTexts(model), names("alice bob carol dana dave dora"));
    const UserInfo *dana = model.user(nameCell(model, QStringLiteral("dana")));
    QVERIFY(dana);
    QCOMPARE(dana->uid(), 5001u);
    QCOMPARE(dana->gecos(), QStringLiteral("Dana of the directory"));
    QCOMPARE(dana->primaryGroup().name(), QStringLiteral("dirstaff"));
    QCOMPARE(checkState(model, QStringLiteral("dave")), QVariant(int(Qt::Checked)));
    QCOMPARE(checkState(model, QStringLiteral("carol")), QVariant(int(Qt::Unchecked)));
    // None of these accounts has docker as its primary group, so a row from the directory is not
    // locked merely for its origin.
    QCOMPARE(lockedRows(model), QStringList());

    // Unticking a directory member drops it from the result, as any other.
    QVERIFY(model.setData(nameCell(model, QStringLiteral("dana")), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("alice bob dave dora"));
    QVERIFY(model.setData(nameCell(model, QStringLiteral("dana")), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("alice bob dana dave dora"));
}

void DirectoryRowsTest::membersOfADirectoryGroup()
{
    const GroupInfo dirstaff = GroupInfo::getGroup(QStringLiteral("dirstaff"));
    QCOMPARE(dirstaff.users(), names("alice dana erin"));
    UserListModel model(dirstaff, dirstaff.users());
    const auto tester = attachTester(&model);

    QCOMPARE(model.selectedUserNames(), names("alice dana erin"));
    // dana and erin have the group as their primary group, as a local
    // account would: locked, through the passwd lookup as ever.
    QCOMPARE(lockedRows(model), names("dana erin"));
    // dave and dora are missing here although the directory holds them: a directory account gets a
    // row when it is named, not because it exists.
    QCOMPARE(columnTexts(model), names("alice bob carol dana erin"));

    // A local group whose primary members include a directory account.
    const GroupInfo devs = GroupInfo::getGroup(QStringLiteral("devs"));
    UserListModel devsModel(devs, devs.users());
    const auto devsTester = attachTester(&devsModel);
    QCOMPARE(devsModel.selectedUserNames(), names("bob carol dana dora"));
    // carol is local and dora is of the directory, and the same rule locks both. bob and dana are
    // ticked but have another primary group, so they stay free to change.
    QCOMPARE(lockedRows(devsModel), names("carol dora"));
}

void DirectoryRowsTest::groupsOfADirectoryAccount()
{
    const UserInfo dana = UserInfo::getUser(QStringLiteral("dana"));
    QCOMPARE(dana.groupNames(), names("dirstaff docker devs dirdev dirops"));
    // The first argument names the group to lock, the second the groups to tick. groupNames()
    // gives docker before devs, so the order checked below is the model's own and not that of its
    // input.
    GroupListModel model(dana.primaryGroup().name(), dana.groupNames());
    const auto tester = attachTester(&model);

    // The locked primary group first, the others in name order.
    QCOMPARE(model.selectedGroupNames(), names("dirstaff devs dirdev dirops docker"));
    QCOMPARE(lockedRows(model), names("dirstaff"));
    const GroupInfo *dirops = model.group(nameCell(model, QStringLiteral("dirops")));
    QVERIFY(dirops);
    QCOMPARE(dirops->gid(), 5011u);
    QCOMPARE(dirops->users(), names("dana dave"));

    QVERIFY(model.setData(nameCell(model, QStringLiteral("dirdev")), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedGroupNames(), names("dirstaff devs dirops docker"));

    // The locked group of the directory gets its row even when not ticked.
    GroupListModel unticked(dana.primaryGroup().name(), names("docker"));
    const auto untickedTester = attachTester(&unticked);
    // Lock and tick are independent: dirstaff has a locked row here, yet it is absent from the
    // selected names because the selection did not contain it.
    QCOMPARE(lockedRows(unticked), names("dirstaff"));
    QCOMPARE(unticked.selectedGroupNames(), names("docker"));
}

void DirectoryRowsTest::unknownNamesStayOut_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("groups");

    QTest::newRow("no source knows it") << names("carol nosuch") << names("carol") << QStringList();
    // Both models get the same two names. dana exists as an account and dirops as a group, so each
    // model must take the one of its own kind and drop the other.
    QTest::newRow("the other kind") << names("dana dirops") << names("dana") << names("dirops");
    QTest::newRow("empty name") << QStringList{QString(), QStringLiteral("erin")} << names("erin") << QStringList();
}

void DirectoryRowsTest::unknownNamesStayOut()
{
    QFETCH(QStringList, selection);
    QFETCH(QStringList, users);
    QFETCH(QStringList, groups);

    UserListModel userModel(GroupInfo(), selection);
    const auto userTester = attachTester(&userModel);
    QCOMPARE(userModel.selectedUserNames(), users);
    GroupListModel groupModel(QString(), selection);
    const auto groupTester = attachTester(&groupModel);
    QCOMPARE(groupModel.selectedGroupNames(), groups);
    // A missing tick would not be enough: a name without a record must not leave an unticked row
    // behind either.
    QCOMPARE(rowOf(groupModel, QStringLiteral("nosuch")), -1);
    QCOMPARE(rowOf(userModel, QStringLiteral("nosuch")), -1);
}

void DirectoryRowsTest::tickedLater()
{
    UserListModel users(GroupInfo(), names("alice"));
    const auto userTester = attachTester(&users);
    // erin has no row yet, so ticking her has to look her up and add the row first.
    users.setSelectedUserName(QStringLiteral("erin"), true);
    QCOMPARE(users.selectedUserNames(), names("alice erin"));
    // Replaces the whole selection: alice and erin lose their ticks, dave gains a row and a tick,
    // and nosuch is dropped without disturbing the others.
    users.setSelectedUserNames(names("dave nosuch"));
    QCOMPARE(users.selectedUserNames(), names("dave"));
    users.setSelectedUserName(QStringLiteral("erin"), true);
    QCOMPARE(users.selectedUserNames(), names("dave erin"));

    // The braces matter: with QString() and QStringList() in round brackets this line would
    // declare a function instead of a model.
    GroupListModel groups(QString{}, QStringList{});
    const auto groupTester = attachTester(&groups);
    groups.setSelectedGroupName(QStringLiteral("dirdev"), true);
    QCOMPARE(groups.selectedGroupNames(), names("dirdev"));
    groups.setSelectedGroupNames(names("docker dirops nosuch"));
    // The result follows the rows, which are in name order, so dirops comes before docker although
    // it was passed after it.
    QCOMPARE(groups.selectedGroupNames(), names("dirops docker"));
}

void DirectoryRowsTest::untickedRowsStayUntilReload()
{
    UserListModel model(GroupInfo(), names("dana erin"));
    const auto tester = attachTester(&model);
    model.setSelectedUserName(QStringLiteral("dana"), false);
    // Still a row, to be ticked again; no longer in the result.
    QVERIFY(nameCell(model, QStringLiteral("dana")).isValid());
    QCOMPARE(model.selectedUserNames(), names("erin"));
    // Reloading keeps a directory row for a name that is still ticked. dana was unticked, so
    // nothing asks for her any more and her row goes, while erin stays.
    model.reload();
    QCOMPARE(rowOf(model, QStringLiteral("dana")), -1);
    QCOMPARE(model.selectedUserNames(), names("erin"));

    GroupListModel groups(QString(), names("dirdev dirops"));
    const auto groupTester = attachTester(&groups);
    groups.setSelectedGroupName(QStringLiteral("dirdev"), false);
    QVERIFY(nameCell(groups, QStringLiteral("dirdev")).isValid());
    groups.reload();
    QCOMPARE(rowOf(groups, QStringLiteral("dirdev")), -1);
    QCOMPARE(groups.selectedGroupNames(), names("dirops"));
}

void DirectoryRowsTest::rowsAreMarked()
{
    // Each model gets one local row and one directory row, so that every check below has its
    // counterpart.
    UserListModel users(GroupInfo(), names("alice dana"));
    const auto userTester = attachTester(&users);
    GroupListModel groups(QString(), names("docker dirops"));
    const auto groupTester = attachTester(&groups);
    const QModelIndex alice = nameCell(users, QStringLiteral("alice"));
    const QModelIndex dana = nameCell(users, QStringLiteral("dana"));
    const QModelIndex docker = nameCell(groups, QStringLiteral("docker"));
    const QModelIndex dirops = nameCell(groups, QStringLiteral("dirops"));

    // The role and the tool tip hold for the whole row, whichever cell is asked. The bound is a
    // plain number, so a column added to a model is not covered until it is raised.
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(alice.siblingAtColumn(column).data(UserListModel::LocalRole), QVariant(true));
        QCOMPARE(dana.siblingAtColumn(column).data(UserListModel::LocalRole), QVariant(false));
        QCOMPARE(docker.siblingAtColumn(column).data(GroupListModel::LocalRole), QVariant(true));
        QCOMPARE(dirops.siblingAtColumn(column).data(GroupListModel::LocalRole), QVariant(false));
        // A local row gives an invalid value, not an empty text.
        QVERIFY(!alice.siblingAtColumn(column).data(Qt::ToolTipRole).isValid());
        QVERIFY(!docker.siblingAtColumn(column).data(Qt::ToolTipRole).isValid());
        QCOMPARE(dana.siblingAtColumn(column).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("This account is not in the local files: it comes from a directory or another source of the name service."));
        QCOMPARE(dirops.siblingAtColumn(column).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("This group is not in the local files: it comes from a directory or another source of the name service."));
    }

    // The theme's emblem over the row's own icon.
    const QImage plainUser = decorationImage(alice);
    // installIconTheme() fills all its pictures with one colour, so the images of alice and dana
    // can differ only by what the model draws to mark a row.
    const QImage marked = decorationImage(dana);
    QVERIFY(!plainUser.isNull());
    QCOMPARE(marked.size(), plainUser.size());
    QVERIFY(marked != plainUser);
    // A pixel near the top left corner must be unchanged: the mark covers a part of the icon and
    // does not replace it. The equal sizes above show that it does not enlarge the icon either.
    QCOMPARE(marked.pixel(1, 1), plainUser.pixel(1, 1));
    QVERIFY(decorationImage(dirops) != decorationImage(docker));

    // The new-name row is of no source.
    const QModelIndex newRow = users.setNewUserName(QStringLiteral("newcomer"));
    // The role has three answers: true for local, false for another source, and invalid for a name
    // that is no account yet. Code that converts it straight to bool would take the last two for
    // the same.
    QVERIFY(!newRow.data(UserListModel::LocalRole).isValid());
    QVERIFY(!newRow.data(Qt::ToolTipRole).isValid());
    QCOMPARE(decorationImage(newRow), QIcon::fromTheme(QStringLiteral("user-system")).pixmap(16, 16).toImage());
    const QModelIndex newGroupRow = groups.setNewGroupName(QStringLiteral("newgroup"));
    QVERIFY(!newGroupRow.data(GroupListModel::LocalRole).isValid());
}

void DirectoryRowsTest::findOrAddUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<UserListModel::Filter>("filter");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("lookedUp");

    QTest::newRow("directory account") << QStringLiteral("erin") << UserListModel::Ordinary << true << names("erin");
    // The account exists and is looked up, but the System filter hides it, so there is no index to
    // return. An invalid index therefore does not prove that the name is unknown.
    QTest::newRow("directory account the filter hides") << QStringLiteral("erin") << UserListModel::System << false << names("erin");
    QTest::newRow("no source knows it") << QStringLiteral("nosuch") << UserListModel::Ordinary << false << names("nosuch");
    QTest::newRow("local account: no lookup") << QStringLiteral("carol") << UserListModel::Ordinary << true << QStringList();
    // root has no visible row under this filter, yet the model must know it as a local account and
    // not ask the name service.
    QTest::newRow("local account the filter hides: no lookup") << QStringLiteral("root") << UserListModel::Ordinary << false << QStringList();
    // The filter is All, so the invalid index comes from the empty name and not from a hidden row.
    QTest::newRow("empty name") << QString() << UserListModel::All << false << QStringList();
}

void DirectoryRowsTest::findOrAddUser()
{
    QFETCH(QString, name);
    QFETCH(UserListModel::Filter, filter);
    QFETCH(bool, found);
    QFETCH(QStringList, lookedUp);

    UserListModel model;
    model.setFilter(filter);
    const auto tester = attachTester(&model);
    // Cleared after the model is built, filtered and given its tester, so that the list holds the
    // lookups of findOrAddUser() alone.
    m_directory->clearLookups();
    const QModelIndex index = model.findOrAddUser(name);
    QCOMPARE(index.isValid(), found);
    if (found) {
        QCOMPARE(index.data().toString(), name);
    }
    QCOMPARE(lookupsOf(*m_directory, QStringLiteral("getpwnam")), lookedUp);
    // Asked again, the model holds the account and asks nothing.
    m_directory->clearLookups();
    const int rows = model.rowCount();
    // For the hidden erin both calls give an invalid index, which also compares equal. The row
    // count shows that a second call adds no duplicate.
    QCOMPARE(model.findOrAddUser(name), index);
    QCOMPARE(model.rowCount(), rows);
    // The model has no record to keep for an unknown name, so whether it asks again is left open.
    // The hidden erin is included: her account must be remembered although she has no visible row.
    if (name != QLatin1String("nosuch")) {
        QCOMPARE(lookupsOf(*m_directory, QStringLiteral("getpwnam")), QStringList());
    }
}

void DirectoryRowsTest::findOrAddGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("lookedUp");

    QTest::newRow("directory group") << QStringLiteral("dirops") << true << names("dirops");
    QTest::newRow("no source knows it") << QStringLiteral("nosuch") << false << names("nosuch");
    QTest::newRow("local group: no lookup") << QStringLiteral("docker") << true << QStringList();
}

void DirectoryRowsTest::findOrAddGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QStringList, lookedUp);

    GroupListModel model;
    const auto tester = attachTester(&model);
    // As in findOrAddUser(), lookups made while the model was built must not count.
    m_directory->clearLookups();
    const QModelIndex index = model.findOrAddGroup(name);
    QCOMPARE(index.isValid(), found);
    if (found) {
        QCOMPARE(index.data().toString(), name);
    }
    QCOMPARE(lookupsOf(*m_directory, QStringLiteral("getgrnam")), lookedUp);
}

void DirectoryRowsTest::insertedAtItsPlace()
{
    UserListModel model;
    model.setFilter(UserListModel::All);
    const auto tester = attachTester(&model);
    // Put in before the spies exist, so that its own signals are not counted. It also gives the
    // insertion below a last row to stay clear of.
    model.setNewUserName(QStringLiteral("newcomer"));
    ModelSignals signalled(&model);
    const QModelIndex dave = model.findOrAddUser(QStringLiteral("dave"));
    // An insertion, not a reset: a view keeps its current row.
    QCOMPARE(signalled.resets.count(), 0);
    QCOMPARE(signalled.inserted.count(), 1);
    // dave is sorted between carol and nobody, which makes him row 3 counted from 0. The new-name
    // row stays last, although newcomer would sort before nobody.
    QCOMPARE(columnTexts(model), (QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"), QStringLiteral("dave"),
                                              QStringLiteral("nobody"), QStringLiteral("root"), QStringLiteral("newcomer")}));
    QCOMPARE(dave.row(), 3);
    // Finding or adding an account does not tick it; that takes the separate setData() below.
    QCOMPARE(model.selectedUserNames(), QStringList());
    QVERIFY(model.setData(dave, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedUserNames(), names("dave"));
}

void DirectoryRowsTest::localSiteAsBefore()
{
    // Without the directory, the names only it knows are no accounts.
    m_directory.reset();
    QVERIFY(loadAccountDatabases(QStringLiteral("directory")));
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    UserListModel users(docker, docker.users());
    const auto userTester = attachTester(&users);
    QCOMPARE(users.selectedUserNames(), names("alice bob"));
    // The local accounts keep their rows, with carol unticked as in membersOfALocalGroup(), while
    // dana, dave and dora get none.
    QCOMPARE(columnTexts(users), names("alice bob carol"));
    QVERIFY(!users.findOrAddUser(QStringLiteral("dana")).isValid());
    for (int row = 0; row < users.rowCount(); ++row) {
        QCOMPARE(users.index(row, 0).data(UserListModel::LocalRole), QVariant(true));
    }
    // The group to lock is itself unknown here. It must not appear as an empty locked row, unlike
    // in groupsOfADirectoryAccount(), where the directory supplies it.
    GroupListModel groups(QStringLiteral("dirstaff"), names("docker dirops"));
    const auto groupTester = attachTester(&groups);
    QCOMPARE(groups.selectedGroupNames(), names("docker"));
    QCOMPARE(lockedRows(groups), QStringList());
}

// The variant with a GUI application is needed because the decorations are drawn through QPixmap,
// which cannot be used without one.
QTEST_MAIN(DirectoryRowsTest)

#include "directoryrowstest.moc"
