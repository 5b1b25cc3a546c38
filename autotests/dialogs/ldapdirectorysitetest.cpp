/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Both models and both selection dialogs beside a real directory: slapd,
// with sssd after the files, as on a site whose accounts live in LDAP.
// The local files hold groups with directory members, and the directory
// a group with local members (support/ldapdirectory.h says what it holds).
// What the tool hands in comes back, whatever source it stands in; a
// directory name typed in the search field becomes a row; every row and
// record tells its source.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "ldapdirectory.h"
#include "selectdialogkind.h"
#include "selectdialogtesthelpers.h"
#include "systemfixture.h"

#include <QAbstractItemModelTester>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace
{
// carol's primary group is the directory group dmixed, which lists alice
// and bob as well; docker holds two local and three directory accounts.
const QByteArray localPasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "alice:x:1000:1000:Alice:/home/alice:/bin/sh\n"
    "bob:x:1001:1001::/home/bob:/bin/sh\n"
    "carol:x:1002:210001::/home/carol:/bin/sh\n";
const QByteArray localGroup =
    "root:x:0:\n"
    "alice:x:1000:\n"
    "bob:x:1001:\n"
    "docker:x:1500:alice,bob,duser1,duser2,duser3\n"
    "kelmo-admin:x:1501:duser2\n"
    "staff:x:1502:duser7\n";

struct OpenUserDialog : OpenSelectDialog<UserSelectDialog, UserListModel> {
    explicit OpenUserDialog(UserSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("userFilterComboBox"), QStringLiteral("usersTreeView"))
    {
    }
    ~OpenUserDialog()
    {
        delete dialog;
    }
};

struct OpenGroupDialog : OpenSelectDialog<GroupSelectDialog, GroupListModel> {
    explicit OpenGroupDialog(GroupSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("groupFilterComboBox"), QStringLiteral("groupsTreeView"))
    {
    }
    ~OpenGroupDialog()
    {
        delete dialog;
    }
};

QStringList directoryUsers(int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i) {
        names.append(LdapDirectory::user(i));
    }
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

void pressOk(QDialogButtonBox *buttonBox)
{
    QTest::mouseClick(buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The shown rows that have no item flags.
QStringList lockedRows(const QTreeView *view, const QSortFilterProxyModel *proxy)
{
    QStringList locked;
    for (const QString &name : shownNames(view)) {
        if (proxy->flags(shownIndex(view, name)) == Qt::NoItemFlags) {
            locked.append(name);
        }
    }
    return locked;
}

// The shown rows that LocalRole says come from another source.
QStringList otherSourceRows(const QTreeView *view)
{
    QStringList names;
    for (const QString &name : shownNames(view)) {
        if (!shownIndex(view, name).data(UserListModel::LocalRole).toBool()) {
            names.append(name);
        }
    }
    return names;
}
}

class LdapDirectorySiteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void userDialogForAGroup_data();
    void userDialogForAGroup();
    void groupDialogForADirectoryAccount();
    void typedDirectoryName_data();
    void typedDirectoryName();
    void userModelRows();
    void groupModelRows();
    void sourceOfRecords_data();
    void sourceOfRecords();
};

void LdapDirectorySiteTest::initTestCase()
{
    KELMO_REQUIRE_LDAP_DIRECTORY();
}

void LdapDirectorySiteTest::init()
{
    QVERIFY(SystemFixture::reset());
    QVERIFY(SystemFixture::writePasswd(localPasswd));
    QVERIFY(SystemFixture::writeGroup(localGroup));
}

void LdapDirectorySiteTest::cleanupTestCase()
{
    letSearchFieldAnimationsEnd();
    SystemFixture::reset();
}

void LdapDirectorySiteTest::userDialogForAGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("directoryRows");
    QTest::addColumn<QStringList>("locked");
    QTest::addColumn<QStringList>("result");
    // sssd keeps the member names of a group that are none of its accounts
    // (alice and bob in dmixed) only until it has been asked for one of
    // them, found nothing, and dropped the name from its cache, members
    // lists included: a row that counts on them starts sssd afresh.
    QTest::addColumn<bool>("freshCache");

    // Accepted untouched, the dialog gives back every member: before, the
    // two local ones alone, and a tool writing the group back dropped the
    // three directory members.
    QTest::newRow("local group of two local and three directory members")
        << QStringLiteral("docker") << directoryUsers(1, 3) << QStringList() << (QStringList{QStringLiteral("alice"), QStringLiteral("bob")} + directoryUsers(1, 3))
        << false;
    QTest::newRow("directory group of directory accounts") << LdapDirectory::group(3) << directoryUsers(3, 7) << QStringList() << directoryUsers(3, 7) << false;
    // carol is locked: dmixed is her primary group.
    QTest::newRow("directory group with local members")
        << LdapDirectory::mixedGroup() << directoryUsers(1, 3) << QStringList{QStringLiteral("carol")}
        << (QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")} + directoryUsers(1, 3)) << true;
    QTest::newRow("directory group of every directory account")
        << LdapDirectory::bigGroup() << directoryUsers(1, LdapDirectory::bigGroupSize()) << QStringList() << directoryUsers(1, LdapDirectory::bigGroupSize())
        << false;
}

void LdapDirectorySiteTest::userDialogForAGroup()
{
    QFETCH(QString, group);
    QFETCH(QStringList, directoryRows);
    QFETCH(QStringList, locked);
    QFETCH(QStringList, result);
    QFETCH(bool, freshCache);

    if (freshCache) {
        QVERIFY(LdapDirectory::restartSssd(LdapDirectory::ColdCache));
    }
    const GroupInfo record = GroupInfo::getGroup(group);
    QVERIFY(!record.isEmpty());
    OpenUserDialog open(new UserSelectDialog(record, record.users()));
    QVERIFY(open.lineEdit->text().isEmpty());
    const QStringList local{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")};
    QCOMPARE(shownNames(open.view), sorted(local + directoryRows));
    QCOMPARE(otherSourceRows(open.view), sorted(directoryRows));
    for (const QString &name : directoryRows) {
        QCOMPARE(shownIndex(open.view, name).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        QVERIFY(!shownIndex(open.view, name).data(Qt::ToolTipRole).toString().isEmpty());
    }
    QCOMPARE(lockedRows(open.view, open.proxy), locked);
    pressOk(open.buttonBox);
    QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(sorted(open.dialog->selectedUserNames()), sorted(result));
}

void LdapDirectorySiteTest::groupDialogForADirectoryAccount()
{
    // duser7 is in dgroup3 ... dgroup7, dbig and the local staff; dusers,
    // its primary group, is locked. Before, the dialog returned staff alone.
    const UserInfo user = UserInfo::getUser(LdapDirectory::user(7));
    QCOMPARE(user.primaryGroup().name(), LdapDirectory::primaryGroup());
    OpenGroupDialog open(new GroupSelectDialog(user.primaryGroup().name(), user.groupNames()));
    QStringList directoryGroups = LdapDirectory::groupsOf(7);
    directoryGroups.append(LdapDirectory::primaryGroup());
    QCOMPARE(lockedRows(open.view, open.proxy), QStringList{LdapDirectory::primaryGroup()});
    for (const QString &name : directoryGroups) {
        const QModelIndex row = shownIndex(open.view, name);
        QVERIFY2(row.isValid(), qPrintable(name));
        QCOMPARE(row.data(GroupListModel::LocalRole), QVariant(false));
        QCOMPARE(row.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    }
    QCOMPARE(shownIndex(open.view, QStringLiteral("staff")).data(GroupListModel::LocalRole), QVariant(true));
    pressOk(open.buttonBox);
    const QStringList result = open.dialog->selectedGroupNames();
    QCOMPARE(result.value(0), LdapDirectory::primaryGroup());
    QCOMPARE(sorted(result), sorted(user.groupNames()));
}

void LdapDirectorySiteTest::typedDirectoryName_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");

    newRow(DialogKind::Users, "directory account") << LdapDirectory::user(150) << true;
    newRow(DialogKind::Users, "last directory account") << LdapDirectory::user(LdapDirectory::userCount()) << true;
    newRow(DialogKind::Users, "no source knows it") << LdapDirectory::user(LdapDirectory::userCount() + 1) << false;
    newRow(DialogKind::Users, "a directory group's name") << LdapDirectory::group(4) << false;
    newRow(DialogKind::Groups, "directory group") << LdapDirectory::group(15) << true;
    newRow(DialogKind::Groups, "directory group with local members") << LdapDirectory::mixedGroup() << true;
    newRow(DialogKind::Groups, "a directory account's name") << LdapDirectory::user(4) << false;
}

void LdapDirectorySiteTest::typedDirectoryName()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, typed);
    QFETCH(bool, found);

    OpenDialog open(kind);
    QTest::keyClicks(open.lineEdit, typed);
    if (!found) {
        // Long past the pause after which the name is looked up.
        QTest::qWait(1000);
        QCOMPARE(shownNames(open.view), QStringList());
        return;
    }
    QTRY_COMPARE(shownNames(open.view), QStringList{typed});
    QCOMPARE(shownIndex(open.view, typed).data(UserListModel::LocalRole), QVariant(false));
    QVERIFY(clickCheckBox(open.view, typed));
    QCOMPARE(open.selectedNames(), QStringList{typed});
    open.lineEdit->clear();
    QVERIFY(shownNames(open.view).contains(typed));
    QCOMPARE(shownIndex(open.view, typed).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    // Unticked, it leaves the result.
    QVERIFY(clickCheckBox(open.view, typed));
    QCOMPARE(open.selectedNames(), QStringList());
}

void LdapDirectorySiteTest::userModelRows()
{
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    UserListModel model(docker, docker.users());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setFilter(UserListModel::All);
    QCOMPARE(sorted(model.selectedUserNames()), sorted(docker.users()));
    const QModelIndex directoryRow = model.findUser(LdapDirectory::user(2));
    QVERIFY(directoryRow.isValid());
    QCOMPARE(directoryRow.data(UserListModel::LocalRole), QVariant(false));
    QCOMPARE(model.user(directoryRow)->uid(), LdapDirectory::uid(2));
    QVERIFY(model.user(directoryRow)->isKelmoAdmin());
    QCOMPARE(model.findUser(QStringLiteral("alice")).data(UserListModel::LocalRole), QVariant(true));

    // A directory account the model was not asked about yet: one row more.
    const int rows = model.rowCount();
    QVERIFY(!model.findUser(LdapDirectory::user(42)).isValid());
    const QModelIndex added = model.findOrAddUser(LdapDirectory::user(42));
    QVERIFY(added.isValid());
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(added.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QVERIFY(!model.findOrAddUser(LdapDirectory::user(LdapDirectory::userCount() + 1)).isValid());
    QCOMPARE(model.rowCount(), rows + 1);

    // Unticking a directory member takes it out of the result.
    QVERIFY(model.setData(directoryRow, int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(!model.selectedUserNames().contains(LdapDirectory::user(2)));
}

void LdapDirectorySiteTest::groupModelRows()
{
    const UserInfo user = UserInfo::getUser(LdapDirectory::user(7));
    GroupListModel model(user.primaryGroup().name(), user.groupNames());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setFilter(GroupListModel::All);
    QCOMPARE(sorted(model.selectedGroupNames()), sorted(user.groupNames()));
    const QModelIndex primary = model.findGroup(LdapDirectory::primaryGroup());
    QVERIFY(primary.isValid());
    QCOMPARE(model.flags(primary), Qt::NoItemFlags);
    QCOMPARE(primary.data(GroupListModel::LocalRole), QVariant(false));
    const QModelIndex big = model.findGroup(LdapDirectory::bigGroup());
    QCOMPARE(model.group(big)->users().size(), LdapDirectory::bigGroupSize());

    const QModelIndex added = model.findOrAddGroup(LdapDirectory::group(1));
    QVERIFY(added.isValid());
    QCOMPARE(added.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QCOMPARE(model.group(added)->gid(), LdapDirectory::gid(1));
}

void LdapDirectorySiteTest::sourceOfRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("local");

    QTest::newRow("local account") << QStringLiteral("alice") << true << true;
    QTest::newRow("local account of a directory primary group") << QStringLiteral("carol") << true << true;
    QTest::newRow("directory account") << LdapDirectory::user(1) << true << false;
    QTest::newRow("local group of directory members") << QStringLiteral("docker") << false << true;
    QTest::newRow("directory group of local members") << LdapDirectory::mixedGroup() << false << false;
    QTest::newRow("directory primary group") << LdapDirectory::primaryGroup() << false << false;
}

void LdapDirectorySiteTest::sourceOfRecords()
{
    QFETCH(QString, name);
    QFETCH(bool, user);
    QFETCH(bool, local);

    if (user) {
        const UserInfo record = UserInfo::getUser(name);
        QVERIFY(!record.isEmpty());
        QCOMPARE(record.isLocal(), local);
    } else {
        const GroupInfo record = GroupInfo::getGroup(name);
        QVERIFY(!record.isEmpty());
        QCOMPARE(record.isLocal(), local);
    }
}

QTEST_MAIN(LdapDirectorySiteTest)

#include "ldapdirectorysitetest.moc"
