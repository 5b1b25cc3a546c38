/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only the user selection dialog does: the members of a group, locked
// and ticked, and names that follow the current row in the single selection
// mode. What it shares with the group dialog is in accountselectiontest.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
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
    void cleanupTestCase();

    void groupMembers();
    void singleSelectionNamesFollowCurrentRow();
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

void UserSelectDialogTest::cleanupTestCase()
{
    letSearchFieldAnimationsEnd();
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

// Unlike the group dialog's, which keeps giving its ticks.
void UserSelectDialogTest::singleSelectionNamesFollowCurrentRow()
{
    UserSelectDialog dialog(GroupInfo(), names("abby"));
    OpenDialog open(&dialog);
    dialog.setSingleSelectionMode(true);

    // Exactly one name, a null one: not the ticks, which have no check boxes now.
    QVERIFY(!open.view->currentIndex().isValid());
    const QStringList selected = dialog.selectedUserNames();
    QCOMPARE(selected.size(), 1);
    QVERIFY(selected.first().isNull());

    // Sorted by descending UID and narrowed by a search, so that the view's
    // rows are not the model's.
    open.view->sortByColumn(UserListModel::UidColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    QCOMPARE(shownNames(open.view), names("Crab axb a.b dave carol abby"));
    QVERIFY(clickRow(open.view, QStringLiteral("axb")));
    QCOMPARE(dialog.selectedUserNames(), names("axb"));

    dialog.setSingleSelectionMode(false);
    QCOMPARE(dialog.selectedUserNames(), names("abby"));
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
