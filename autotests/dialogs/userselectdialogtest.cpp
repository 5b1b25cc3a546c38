/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

namespace
{
// The fixture's accounts as the view lists them, by name in UTF-16 order.
const QStringList allUsers = names("Crab a.b abby axb backup carol daemon dave nobody root sabot");
const QStringList ordinaryUsers = names("Crab a.b abby axb carol dave");
const QStringList systemUsers = names("backup daemon nobody root sabot");

struct OpenDialog : OpenSelectDialog<UserSelectDialog, UserListModel> {
    explicit OpenDialog(UserSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("userFilterComboBox"), QStringLiteral("usersTreeView"))
    {
    }
};
}

class UserSelectDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void initialState();
    void filterFromComboBox_data();
    void filterFromComboBox();
    void filterItemWithoutNumberShowsAll();
    void search_data();
    void search();
    void filterChangeClearsSearch();
    void ticksThroughView();
    void groupMembers();
    void singleSelectionWithoutCurrentRow();
    void singleSelectionFollowsCurrentRow();
    void doubleClick_data();
    void doubleClick();
    void choosingGroupMembers();
};

void UserSelectDialogTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void UserSelectDialogTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void UserSelectDialogTest::initialState()
{
    UserSelectDialog dialog;
    OpenDialog open(&dialog);

    QCOMPARE(open.comboBox->currentIndex(), 1);
    QCOMPARE(open.comboBox->currentText(), QStringLiteral("Ordinary"));
    QCOMPARE(open.model->filter(), UserListModel::Ordinary);
    QCOMPARE(shownNames(open.view), ordinaryUsers);
    QCOMPARE(shownCheckStates(open.view), repeated(ordinaryUsers.size(), Qt::Unchecked));
    QVERIFY(open.lineEdit->text().isEmpty());
    QVERIFY(columnFitsContents(open.view, 0));

    QVERIFY(!dialog.singleSelectionMode());
    QVERIFY(dialog.selectedUserNames().isEmpty());
    QVERIFY(dialog.selectedUserName().isNull());
    QVERIFY(dialog.activatedUserName().isNull());
}

void UserSelectDialogTest::filterFromComboBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<UserListModel::Filter>("filter");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("All") << QStringLiteral("All") << UserListModel::All << allUsers;
    QTest::newRow("System") << QStringLiteral("System") << UserListModel::System << systemUsers;
    QTest::newRow("Administrators") << QStringLiteral("Administrators") << UserListModel::Administrators << names("abby root");
    QTest::newRow("Selected") << QStringLiteral("Selected") << UserListModel::Selected << names("carol");
    QTest::newRow("Unselected") << QStringLiteral("Unselected") << UserListModel::Unselected << names("Crab a.b abby axb backup daemon dave nobody root sabot");
    QTest::newRow("Ordinary, chosen again") << QStringLiteral("Ordinary") << UserListModel::Ordinary << ordinaryUsers;
}

void UserSelectDialogTest::filterFromComboBox()
{
    QFETCH(QString, item);
    QFETCH(UserListModel::Filter, filter);
    QFETCH(QStringList, shown);

    UserSelectDialog dialog(GroupInfo(), {QStringLiteral("carol")});
    OpenDialog open(&dialog);
    // Through another item first, so that every row changes the filter.
    QVERIFY(chooseItem(open.comboBox, item == QLatin1String("All") ? QStringLiteral("System") : QStringLiteral("All")));
    open.view->setColumnWidth(0, 1);

    QVERIFY(chooseItem(open.comboBox, item));
    QCOMPARE(open.model->filter(), filter);
    QCOMPARE(shownNames(open.view), shown);
    QVERIFY(columnFitsContents(open.view, 0));
}

void UserSelectDialogTest::filterItemWithoutNumberShowsAll()
{
    UserSelectDialog dialog;
    OpenDialog open(&dialog);
    open.comboBox->addItem(QStringLiteral("Added by a tool"));
    open.comboBox->addItem(QStringLiteral("Added with text data"), QStringLiteral("System"));

    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Added with text data")));
    QCOMPARE(open.model->filter(), UserListModel::All);
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Added by a tool")));
    QCOMPARE(open.model->filter(), UserListModel::All);
    QCOMPARE(shownNames(open.view), allUsers);

    // A tool that empties the combo box leaves no current item (index -1).
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    open.comboBox->clear();
    QCOMPARE(open.comboBox->currentIndex(), -1);
    QCOMPARE(open.model->filter(), UserListModel::All);
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), allUsers);
}

void UserSelectDialogTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("substring") << QStringLiteral("ab") << names("Crab abby");
    QTest::newRow("case-sensitive") << QStringLiteral("Ab") << QStringList();
    QTest::newRow("dot taken literally") << QStringLiteral("a.b") << names("a.b");
    QTest::newRow("no pattern syntax") << QStringLiteral("[a") << QStringList();
    QTest::newRow("name column only") << QStringLiteral("1001") << QStringList();
    QTest::newRow("whole name") << QStringLiteral("carol") << names("carol");
}

void UserSelectDialogTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    UserSelectDialog dialog;
    OpenDialog open(&dialog);
    QTest::keyClicks(open.lineEdit, text);

    QCOMPARE(shownNames(open.view), shown);
    // The search narrows the view only: the model's rows stay as they were.
    QCOMPARE(open.model->rowCount(), ordinaryUsers.size());

    open.lineEdit->clear();
    QCOMPARE(shownNames(open.view), ordinaryUsers);
}

void UserSelectDialogTest::filterChangeClearsSearch()
{
    UserSelectDialog dialog;
    OpenDialog open(&dialog);
    QTest::keyClicks(open.lineEdit, QStringLiteral("ab"));
    QCOMPARE(shownNames(open.view), names("Crab abby"));

    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), systemUsers);
}

void UserSelectDialogTest::ticksThroughView()
{
    UserSelectDialog dialog;
    OpenDialog open(&dialog);
    QSignalSpy changed(open.model, &QAbstractItemModel::dataChanged);

    QVERIFY(clickCheckBox(open.view, QStringLiteral("dave")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("abby")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("Crab")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("Crab")));
    QCOMPARE(changed.count(), 4);

    // In name order, whatever the order of the clicks.
    QCOMPARE(dialog.selectedUserNames(), names("abby dave"));
    QCOMPARE(dialog.selectedUserName(), QStringLiteral("abby"));

    // Ticks are names: they survive a search and a change of filter.
    QTest::keyClicks(open.lineEdit, QStringLiteral("v"));
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Selected")));
    QCOMPARE(shownNames(open.view), names("abby dave"));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("abby")));
    QCOMPARE(dialog.selectedUserNames(), names("dave"));
}

void UserSelectDialogTest::groupMembers()
{
    const GroupInfo users = GroupInfo::getGroup(QStringLiteral("users"));
    QVERIFY(!users.isEmpty());
    // carol and dave have "users" as their primary group; "ghost" is no account.
    UserSelectDialog dialog(users, names("ghost carol abby"));
    OpenDialog open(&dialog);

    QCOMPARE(dialog.selectedUserNames(), names("abby carol"));
    QCOMPARE(dialog.selectedUserName(), QStringLiteral("abby"));

    // A locked account cannot be ticked or unticked through the view.
    QVERIFY(clickCheckBox(open.view, QStringLiteral("dave")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("carol")));
    QCOMPARE(dialog.selectedUserNames(), names("abby carol"));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("axb")));
    QCOMPARE(dialog.selectedUserNames(), names("abby axb carol"));
}

void UserSelectDialogTest::singleSelectionWithoutCurrentRow()
{
    UserSelectDialog dialog(GroupInfo(), names("abby"));
    OpenDialog open(&dialog);
    dialog.setSingleSelectionMode(true);

    QVERIFY(dialog.singleSelectionMode());
    QVERIFY(!open.model->isSelectable());
    QCOMPARE(shownCheckStates(open.view), repeated(ordinaryUsers.size(), QVariant()));
    QCOMPARE(open.view->selectionMode(), QAbstractItemView::ExtendedSelection);

    QVERIFY(!open.view->currentIndex().isValid());
    QVERIFY(dialog.selectedUserName().isNull());
    // Exactly one name, a null one: not the ticks, which have no check boxes now.
    const QStringList selected = dialog.selectedUserNames();
    QCOMPARE(selected.size(), 1);
    QVERIFY(selected.first().isNull());
}

void UserSelectDialogTest::singleSelectionFollowsCurrentRow()
{
    UserSelectDialog dialog(GroupInfo(), names("abby"));
    OpenDialog open(&dialog);
    dialog.setSingleSelectionMode(true);
    // Sorted by descending UID and narrowed by a search, so that the view's
    // rows are not the model's.
    open.view->sortByColumn(UserListModel::UidColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    QCOMPARE(shownNames(open.view), names("Crab axb a.b dave carol abby"));

    QVERIFY(clickRow(open.view, QStringLiteral("axb")));
    QCOMPARE(dialog.selectedUserName(), QStringLiteral("axb"));
    QCOMPARE(dialog.selectedUserNames(), names("axb"));

    QVERIFY(clickRow(open.view, QStringLiteral("carol")));
    QCOMPARE(dialog.selectedUserName(), QStringLiteral("carol"));

    // Back in the normal mode, the check boxes and the ticks return.
    dialog.setSingleSelectionMode(false);
    QVERIFY(!dialog.singleSelectionMode());
    QVERIFY(open.model->isSelectable());
    QCOMPARE(dialog.selectedUserNames(), names("abby"));
    QCOMPARE(dialog.selectedUserName(), QStringLiteral("abby"));
}

void UserSelectDialogTest::doubleClick_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("name");

    QTest::newRow("by name") << QString() << int(UserListModel::NameColumn) << QStringLiteral("carol");
    QTest::newRow("after a search") << QStringLiteral("x") << int(UserListModel::NameColumn) << QStringLiteral("axb");
    QTest::newRow("sorted by UID") << QString() << int(UserListModel::UidColumn) << QStringLiteral("Crab");
}

void UserSelectDialogTest::doubleClick()
{
    QFETCH(QString, search);
    QFETCH(int, sortColumn);
    QFETCH(QString, name);

    UserSelectDialog dialog;
    OpenDialog open(&dialog);
    open.view->sortByColumn(sortColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, search);
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    QVERIFY(doubleClickRow(open.view, name));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.activatedUserName(), name);
    // Picking is not ticking.
    QVERIFY(dialog.selectedUserNames().isEmpty());
}

// A tool choosing the members of "staff": the dialog runs modally, the
// person changes the ticks and presses Ok, the tool reads the names.
void UserSelectDialogTest::choosingGroupMembers()
{
    const GroupInfo staff = GroupInfo::getGroup(QStringLiteral("staff"));
    QCOMPARE(staff.users(), names("carol dave"));
    UserSelectDialog dialog(staff, staff.users());

    QTimer::singleShot(0, &dialog, [&dialog] {
        const auto choose = [&dialog] {
            OpenDialog open(&dialog);
            QVERIFY(clickCheckBox(open.view, QStringLiteral("dave")));
            QVERIFY(chooseItem(open.comboBox, QStringLiteral("All")));
            QVERIFY(clickCheckBox(open.view, QStringLiteral("root")));
            QTest::mouseClick(open.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
        choose();
        // Still open only when a step above failed: end the test, not hang it.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedUserNames(), names("carol root"));
}

QTEST_MAIN(UserSelectDialogTest)

#include "userselectdialogtest.moc"
