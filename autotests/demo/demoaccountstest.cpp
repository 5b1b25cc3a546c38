/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountloader.h"
#include "groupstab.h"
#include "limitstab.h"
#include "mainwindow.h"
#include "userstab.h"

#include "demotesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTreeView>

#include <memory>

// For the arguments of the tabs' signals, as QSignalSpy keeps them.
Q_DECLARE_METATYPE(UserInfo)
Q_DECLARE_METATYPE(GroupInfo)

namespace
{
// Takes only the display text of column 0 of the top-level rows, in row order. Comparing two such
// lists therefore checks the number of rows, their order and their text at once; an empty model
// gives an empty list.
QStringList columnTexts(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, 0).data().toString());
    }
    return texts;
}

// Reads the text the user would see in the combo box. The widget is found by its object name,
// which must exist below the tab, as findChild gives null for a name it does not know.
QString currentFilter(const QWidget *tab, const char *comboBoxName)
{
    return tab->findChild<QComboBox *>(QLatin1String(comboBoxName))->currentText();
}

// The current index may lie in any column, so its sibling in column 0 is read for the name. With
// nothing current the index is invalid and the result is an empty string, which matches no
// expected name.
QString currentName(const QWidget *tab, const char *viewName)
{
    return tab->findChild<QTreeView *>(QLatin1String(viewName))->currentIndex().siblingAtColumn(0).data().toString();
}
}

// Runs the demo's loader, tabs and main window against account files written by the fixture. Qt
// Test calls the private slots by itself: initTestCase() once, init() before each test function
// and each data row, and a function ending in _data to supply the rows of its namesake.
class DemoAccountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void loaderHandsModelsToCaller();
    void loaderWaitsWhenDestroyedEarly();
    void userRecord_data();
    void userRecord();
    void chooseGroups();
    void groupRecord();
    void chooseMembers();
    void windowLoadsThenShowsTabs();
    void limitsFollowTheSelection();
};

void DemoAccountsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // QSignalSpy keeps signal arguments as QVariant and must know their types when it is attached,
    // so all four are registered before any test makes a spy. Otherwise the value<>() calls below
    // would have nothing to read.
    qRegisterMetaType<UserInfo>();
    qRegisterMetaType<GroupInfo>();
    qRegisterMetaType<UserListModel *>();
    qRegisterMetaType<GroupListModel *>();
}

// The files are written anew before every data row, because some tests replace them:
// loaderHandsModelsToCaller() loads another set and userRecord() adds an account. A failure here
// keeps the test function from running on the wrong accounts.
void DemoAccountsTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("limits")));
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf"))));
}

// Follows one load from start() to the signal, takes over the two models it carries and compares
// them with models built directly in this thread.
void DemoAccountsTest::loaderHandsModelsToCaller()
{
    // The fixture of the model tests, with its broken lines.
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
    AccountLoader loader;
    QSignalSpy spy(&loader, &AccountLoader::loaded);
    loader.start();
    QVERIFY(loader.isRunning());
    // Only an emission that comes during the wait counts, for up to five seconds by default. The
    // signal thus has to arrive while the event loop runs; one sent from within start() would
    // leave this waiting in vain.
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!loader.isRunning());

    // Argument 0 holds the accounts, argument 1 the groups. The spy keeps bare pointers and
    // deletes nothing, so the models are owned here before the first check that could leave the
    // function early.
    std::unique_ptr<UserListModel> users(spy.at(0).at(0).value<UserListModel *>());
    std::unique_ptr<GroupListModel> groups(spy.at(0).at(1).value<GroupListModel *>());
    QVERIFY(users);
    QVERIFY(groups);
    // Handed over: children may be made of them, timers and signals work.
    QCOMPARE(users->thread(), QThread::currentThread());
    QCOMPARE(groups->thread(), QThread::currentThread());
    // A parent would delete the model as well as the unique_ptr, so sole ownership needs models
    // without one.
    QVERIFY(!users->parent());
    QVERIFY(!groups->parent());

    // The same rows as models built here.
    UserListModel directUsers;
    GroupListModel directGroups;
    QCOMPARE(columnTexts(users.get()), columnTexts(&directUsers));
    QCOMPARE(columnTexts(groups.get()), columnTexts(&directGroups));
    // Two empty lists would compare equal too; only with rows on both sides do the comparisons
    // above prove anything.
    QVERIFY(users->rowCount() > 0);
    QVERIFY(groups->rowCount() > 0);
}

void DemoAccountsTest::loaderWaitsWhenDestroyedEarly()
{
    // Made before the loader and destroyed after it, so that it also catches warnings from the
    // loader's destructor and from the events handled afterwards.
    WarningCapture capture;
    {
        AccountLoader loader;
        loader.start();
        // Gone before the worker ends: the worker is waited for.
    }
    // Nothing posted to the destroyed loader may arrive later.
    QTest::qWait(50);
    QCOMPARE(capture.warnings(), QStringList());
}

// The requested name, the account that must end up current, the filter that must then be set, and
// the expected label texts. A record may stop early: the last two rows give only the name, since
// they are about which account is chosen.
void DemoAccountsTest::userRecord_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("record");

    // name, GECOS, home, shell, primary group, groups, system, administrator, limits
    QTest::newRow("ordinary account") << QStringLiteral("alice") << QStringLiteral("alice") << QStringLiteral("Ordinary")
                                      << QStringList{QStringLiteral("alice"),
                                                     QStringLiteral("Alice"),
                                                     QStringLiteral("/home/alice"),
                                                     QStringLiteral("/bin/sh"),
                                                     QStringLiteral("users (100)"),
                                                     QStringLiteral("users, zeta, alpha"),
                                                     QStringLiteral("no"),
                                                     QStringLiteral("no"),
                                                     QStringLiteral("core: 0 KB")};
    // Hidden by the first filter: every account is shown to select it.
    QTest::newRow("system account") << QStringLiteral("sysuser") << QStringLiteral("sysuser") << QStringLiteral("All")
                                    << QStringList{QStringLiteral("sysuser"),
                                                   QStringLiteral("System account"),
                                                   QStringLiteral("/nonexistent"),
                                                   QStringLiteral("/usr/sbin/nologin"),
                                                   QStringLiteral("users (100)"),
                                                   QStringLiteral("users"),
                                                   QStringLiteral("yes"),
                                                   QStringLiteral("no"),
                                                   QStringLiteral("core: 0 KB")};
    // In limits.conf, group and wildcard entries do not apply to root, which has to be named
    // itself; hence 100000 KB where the other full records read 0 KB. Root also counts as a system
    // account but not as an administrator, so that label does not simply go by UID 0.
    QTest::newRow("root, limited by its own line only") << QStringLiteral("root") << QStringLiteral("root") << QStringLiteral("All")
                                                        << QStringList{QStringLiteral("root"),
                                                                       QStringLiteral("root"),
                                                                       QStringLiteral("/root"),
                                                                       QStringLiteral("/bin/sh"),
                                                                       QStringLiteral("root (0)"),
                                                                       QStringLiteral("root"),
                                                                       QStringLiteral("yes"),
                                                                       QStringLiteral("no"),
                                                                       QStringLiteral("core: 100000 KB")};
    // The account comes from the passwd line that userRecord() adds. Its GID 1500 has no name to
    // show, so the bare number stands where others read "users (100)", its groups read "none", and
    // its empty GECOS field gives an empty label.
    QTest::newRow("primary GID without a group") << QStringLiteral("orphan") << QStringLiteral("orphan") << QStringLiteral("Ordinary")
                                                 << QStringList{QStringLiteral("orphan"),
                                                                QString(),
                                                                QStringLiteral("/home/orphan"),
                                                                QStringLiteral("/bin/sh"),
                                                                QStringLiteral("1500"),
                                                                QStringLiteral("none"),
                                                                QStringLiteral("no"),
                                                                QStringLiteral("no"),
                                                                QStringLiteral("core: 0 KB")};
    // No name, or none that exists: the first account shown.
    QTest::newRow("first shown") << QString() << QStringLiteral("alice") << QStringLiteral("Ordinary") << QStringList{QStringLiteral("alice")};
    // Differs from the row above in the filter: looking for a name that is not among the ordinary
    // accounts switches to "All", and it stays there although nothing is found. An empty name
    // leaves "Ordinary" alone.
    QTest::newRow("unknown name") << QStringLiteral("mallory") << QStringLiteral("alice") << QStringLiteral("All") << QStringList{QStringLiteral("alice")};
}

// Fills an accounts tab by hand, without the loader, selects the requested name and checks the
// view, the filter, the signal and the labels against the row.
void DemoAccountsTest::userRecord()
{
    QFETCH(QString, requested);
    QFETCH(QString, current);
    QFETCH(QString, filter);
    QFETCH(QStringList, record);

    // An account whose primary GID has no group entry.
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("limits/passwd")) + "orphan:x:1500:1500::/home/orphan:/bin/sh\n"));
    // Read before the tab is made, so that the limits label has values to show. The tab is given a
    // pointer to the parser, which is declared first and so destroyed last.
    LimitsParser limits;
    QString error;
    QVERIFY2(limits.readLimitsConf(error), qPrintable(error));
    UsersTab tab(&limits);
    // Attached before the model is set, so that selections made while the tab fills up are
    // recorded as well.
    QSignalSpy selected(&tab, &UsersTab::userSelected);
    // Said by the library as it reads that account.
    QTest::ignoreMessage(QtWarningMsg, "GroupInfo: unable to find group entry by name: ");
    // The added account is there for every row, so the warning is expected in each of them. One
    // ignoreMessage() swallows one such message, and the test fails if it never comes.
    tab.setModel(new UserListModel);

    // True does not mean that the name was found: the rows with an empty and an unknown name
    // expect it too, with the first account current instead.
    QVERIFY(tab.selectUser(requested));
    QCOMPARE(currentName(&tab, "usersTreeView"), current);
    QCOMPARE(currentFilter(&tab, "userFilterComboBox"), filter);
    QCOMPARE(tab.currentUser().name(), current);
    // Checked first because last() must not be called on an empty list. More than one emission is
    // allowed; the final one has to name the current account.
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).value<UserInfo>().name(), current);

    // In the order of the record's entries: record.at(i) is compared with the label at the same
    // place, so a new entry has to be added to both at the same position.
    const char *labels[] =
        {"nameLabel", "gecosLabel", "homeLabel", "shellLabel", "primaryGroupLabel", "groupsLabel", "systemLabel", "administratorLabel", "limitsLabel"};
    // Bounded by the record and not by the labels: a record of one entry checks nameLabel alone,
    // one of nine checks them all. A record must not be longer than the list of labels.
    for (int i = 0; i < record.size(); ++i) {
        QCOMPARE(labelText(&tab, labels[i]), record.at(i));
    }
}

// The parser has read nothing here, as limits play no part in the choice of groups.
void DemoAccountsTest::chooseGroups()
{
    LimitsParser limits;
    UsersTab tab(&limits);
    tab.setModel(new UserListModel);
    QVERIFY(tab.selectUser(QStringLiteral("alice")));

    QStringList shownInDialog;
    // The names are copied out while the dialog is open and compared afterwards, when a failed
    // QCOMPARE can end the test function itself and not just the lambda.
    QVERIFY(clickAndAccept<GroupSelectDialog>(&tab, "chooseGroupsButton", [&shownInDialog](GroupSelectDialog *dialog) {
        shownInDialog = dialog->selectedGroupNames();
    }));
    // Her groups come ticked, the primary one first as it is locked.
    QCOMPARE(shownInDialog, (QStringList{QStringLiteral("users"), QStringLiteral("alpha"), QStringLiteral("zeta")}));
    // The dialog's order is kept, not that of the account's record, where the same three groups
    // read "users, zeta, alpha".
    QCOMPARE(labelText(&tab, "chosenGroupsLabel"), QStringLiteral("users, alpha, zeta"));

    // Another account forgets the choice made for the last one.
    QVERIFY(tab.selectUser(QStringLiteral("bob")));
    QCOMPARE(labelText(&tab, "chosenGroupsLabel"), QString());
}

// Selects three groups in turn in one tab, so the labels must also be replaced, not just filled:
// the members go from two names to one and then to "none".
void DemoAccountsTest::groupRecord()
{
    LimitsParser limits;
    QString error;
    QVERIFY2(limits.readLimitsConf(error), qPrintable(error));
    GroupsTab tab(&limits);
    QSignalSpy selected(&tab, &GroupsTab::groupSelected);
    tab.setModel(new GroupListModel);

    QVERIFY(tab.selectGroup(QStringLiteral("users")));
    QCOMPARE(currentName(&tab, "groupsTreeView"), QStringLiteral("users"));
    // QCOMPARE wants the same type on both sides, hence the unsigned literal.
    QCOMPARE(tab.currentGroup().gid(), 100u);
    QCOMPARE(selected.last().at(0).value<GroupInfo>().name(), QStringLiteral("users"));
    QCOMPARE(labelText(&tab, "nameLabel"), QStringLiteral("users"));
    QCOMPARE(labelText(&tab, "gidLabel"), QStringLiteral("100"));
    QCOMPARE(labelText(&tab, "systemLabel"), QStringLiteral("yes"));
    // Members by primary group count, in passwd order.
    QCOMPARE(labelText(&tab, "membersLabel"), QStringLiteral("alice, sysuser"));
    QCOMPARE(labelText(&tab, "limitsLabel"), QStringLiteral("core: 0 KB"));

    QVERIFY(tab.selectGroup(QStringLiteral("dialout")));
    QCOMPARE(labelText(&tab, "membersLabel"), QStringLiteral("bob"));
    QVERIFY(tab.selectGroup(QStringLiteral("kelmo-admin")));
    QCOMPARE(labelText(&tab, "membersLabel"), QStringLiteral("none"));
}

void DemoAccountsTest::chooseMembers()
{
    LimitsParser limits;
    GroupsTab tab(&limits);
    tab.setModel(new GroupListModel);
    QVERIFY(tab.selectGroup(QStringLiteral("zeta")));

    // A QCOMPARE that fails inside the lambda only returns from the lambda, but the failure is
    // recorded and the test still counts as failed.
    QVERIFY(clickAndAccept<UserSelectDialog>(&tab, "chooseMembersButton", [](UserSelectDialog *dialog) {
        QCOMPARE(dialog->selectedUserNames(), QStringList{QStringLiteral("alice")});
    }));
    QCOMPARE(labelText(&tab, "chosenMembersLabel"), QStringLiteral("alice"));
}

void DemoAccountsTest::windowLoadsThenShowsTabs()
{
    MainWindow window;
    // Attached once the window exists, so the load must not finish within the constructor, or the
    // wait below would miss it.
    QSignalSpy loaded(&window, &MainWindow::loaded);
    auto *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    // Nothing of the accounts until the worker is done.
    QVERIFY(!window.isLoaded());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("loadingPage"));

    QVERIFY(loaded.wait());
    QVERIFY(window.isLoaded());
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("tabsPage"));
    QStringList tabs;
    // Collected by position, so the comparison pins the order of the tabs as well as their object
    // names.
    for (int i = 0; i < window.tabWidget()->count(); ++i) {
        tabs.append(window.tabWidget()->widget(i)->objectName());
    }
    QCOMPARE(
        tabs,
        (QStringList{QStringLiteral("users"), QStringLiteral("groups"), QStringLiteral("limits"), QStringLiteral("new-account"), QStringLiteral("picture")}));
    // Two rows although the passwd file also holds root and sysuser: the view starts with the
    // ordinary accounts, alice and bob.
    QCOMPARE(window.findChild<QTreeView *>(QStringLiteral("usersTreeView"))->model()->rowCount(), 2);

    // The first account and group shown are current, the account's limits shown.
    QCOMPARE(window.usersTab()->currentUser().name(), QStringLiteral("alice"));
    QCOMPARE(window.groupsTab()->currentGroup().name(), QStringLiteral("alpha"));
    // Both tabs have a current entry by now, and the limits tab has to start with the account, not
    // with the group alpha.
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the account alice"));
}

// The limits tab serves both selections and must show whichever was made last, be it an account or
// a group.
void DemoAccountsTest::limitsFollowTheSelection()
{
    MainWindow window;
    QSignalSpy loaded(&window, &MainWindow::loaded);
    QVERIFY(loaded.wait());

    QVERIFY(window.usersTab()->selectUser(QStringLiteral("root")));
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the account root"));
    QVERIFY(window.groupsTab()->selectGroup(QStringLiteral("zeta")));
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the group zeta"));
    QVERIFY(window.usersTab()->selectUser(QStringLiteral("bob")));
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the account bob"));

    // Selected again while still current, after the group took the limits tab.
    QVERIFY(window.groupsTab()->selectGroup(QStringLiteral("zeta")));
    // Bob never stopped being current in the accounts tab, so the view sees no change of its
    // current row. The selection must be announced all the same, or the limits tab would still
    // show zeta.
    QVERIFY(window.usersTab()->selectUser(QStringLiteral("bob")));
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the account bob"));
    // The same for groups: zeta is still current in its own tab, but the account has taken the
    // limits tab since.
    QVERIFY(window.groupsTab()->selectGroup(QStringLiteral("zeta")));
    QCOMPARE(labelText(window.limitsTab(), "subjectLabel"), QStringLiteral("Limits that apply to the group zeta"));
}

// With Qt Widgets in the build this creates a QApplication, which the tabs, dialogs and windows
// need. The moc file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(DemoAccountsTest)

#include "demoaccountstest.moc"
