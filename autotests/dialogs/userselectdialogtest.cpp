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

#include "accountgenerator.h"
#include "nextdefinition.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>

#include <dlfcn.h>
#include <pwd.h>

namespace
{
struct OpenDialog : OpenSelectDialog<UserSelectDialog, UserListModel> {
    explicit OpenDialog(UserSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("userFilterComboBox"), QStringLiteral("usersTreeView"))
    {
    }
};
}

namespace
{
int passwdLookups = 0;

// Name service modules and Qt make lookups of their own; only the library's count.
bool calledByLibrary(const void *returnAddress)
{
    Dl_info caller;
    return dladdr(returnAddress, &caller) != 0 && caller.dli_fname && std::strstr(caller.dli_fname, "libkelmo-users-qt");
}

void setSingleSelectionMode(UserSelectDialog &dialog)
{
    dialog.setSingleSelectionMode(true);
}

void setFont(UserSelectDialog &dialog)
{
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() + 3);
    dialog.setFont(font);
}

void setStyleSheet(UserSelectDialog &dialog)
{
    dialog.setStyleSheet(QStringLiteral("QLineEdit { padding: 2px; }"));
}

using Setter = void (*)(UserSelectDialog &);
}
Q_DECLARE_METATYPE(QList<Setter>)

// Each call of the model's flags() for a group asks the passwd database.
extern "C" Q_DECL_EXPORT int getpwnam_r(const char *name, struct passwd *entry, char *buffer, size_t size, struct passwd **found)
{
    static const auto next = nextDefinition<int (*)(const char *, struct passwd *, char *, size_t, struct passwd **)>("getpwnam_r");
    if (calledByLibrary(__builtin_return_address(0))) {
        ++passwdLookups;
    }
    return next(name, entry, buffer, size, found);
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
    void lookupsOfOpening_data();
    void lookupsOfOpening();
    void selectAllAsksRowsInSight();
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

void UserSelectDialogTest::lookupsOfOpening_data()
{
    QTest::addColumn<QList<Setter>>("setters");
    QTest::newRow("normal mode") << QList<Setter>();
    QTest::newRow("single-selection mode") << QList<Setter>{&setSingleSelectionMode};
    QTest::newRow("a font") << QList<Setter>{&setFont};
    QTest::newRow("a style sheet") << QList<Setter>{&setStyleSheet};
    QTest::newRow("a style sheet, a font, single-selection mode") << QList<Setter>{&setStyleSheet, &setFont, &setSingleSelectionMode};
}

void UserSelectDialogTest::lookupsOfOpening()
{
    QFETCH(QList<Setter>, setters);
    QVERIFY(AccountGenerator(400, 4, 1, AccountGenerator::SpreadPrimaryGroups).install());
    const GroupInfo team = GroupInfo::getGroup(QStringLiteral("team00000"));
    QVERIFY(!team.isEmpty());

    passwdLookups = 0;
    UserSelectDialog dialog(team, team.users());
    for (const Setter setter : std::as_const(setters)) {
        setter(dialog);
    }
    dialog.show();
    // One layout, two flags() calls per row, each asking anew.
    const auto *view = dialog.findChild<QTreeView *>(QStringLiteral("usersTreeView"));
    QVERIFY(view);
    const int rows = view->model()->rowCount();
    QCOMPARE(rows, 392);
    QCOMPARE(passwdLookups, 2 * rows);
}

void UserSelectDialogTest::selectAllAsksRowsInSight()
{
    QVERIFY(AccountGenerator(400, 4, 1, AccountGenerator::SpreadPrimaryGroups).install());
    const GroupInfo team = GroupInfo::getGroup(QStringLiteral("team00000"));
    UserSelectDialog dialog(team, team.users());
    OpenDialog open(&dialog);
    QCoreApplication::processEvents();
    const int rows = open.proxy->rowCount();

    passwdLookups = 0;
    // The paints ask the rows in sight; a pass over all rows would ask each.
    QTest::keyClick(open.view, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY2(passwdLookups < rows, qPrintable(QStringLiteral("%1 lookups for %2 rows").arg(passwdLookups).arg(rows)));
    // So does a repaint of the header with every row selected.
    passwdLookups = 0;
    open.view->header()->viewport()->repaint();
    QVERIFY2(passwdLookups < rows, qPrintable(QStringLiteral("%1 lookups for %2 rows").arg(passwdLookups).arg(rows)));

    // Every row but the locked ones: the team is the primary group of every
    // fourth account, 96 of them ordinary.
    QCOMPARE(open.view->selectionModel()->selectedRows().size(), rows - 96);
}

#include "userselectdialogtest.moc"
