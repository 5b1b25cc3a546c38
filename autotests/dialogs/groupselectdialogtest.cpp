/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What only the group selection dialog does: the account's primary group,
// locked and first, and names that stay the ticks in the single selection
// mode. What it shares with the user dialog is in accountselectiontest.

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QTest>

namespace
{
struct OpenDialog : OpenSelectDialog<GroupSelectDialog, GroupListModel> {
    explicit OpenDialog(GroupSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("groupFilterComboBox"), QStringLiteral("groupsTreeView"))
    {
    }
};
}

class GroupSelectDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void lockedPrimaryGroup();
    void singleSelectionNamesAreTicks();
};

void GroupSelectDialogTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void GroupSelectDialogTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void GroupSelectDialogTest::lockedPrimaryGroup()
{
    // "users" is the account's primary group: locked, and first when ticked.
    GroupSelectDialog dialog(QStringLiteral("users"), names("staff users ghost"));
    OpenDialog open(&dialog);
    QCOMPARE(dialog.selectedGroupNames(), names("users staff"));
    QCOMPARE(dialog.selectedGroupName(), QStringLiteral("users"));

    QVERIFY(clickCheckBox(open.view, QStringLiteral("users")));
    QCOMPARE(dialog.selectedGroupNames(), names("users staff"));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("abby")));
    QCOMPARE(dialog.selectedGroupNames(), names("users abby staff"));
}

// Unlike the user dialog's, which gives the current row's name.
void GroupSelectDialogTest::singleSelectionNamesAreTicks()
{
    GroupSelectDialog dialog(QString(), names("lab abby"));
    OpenDialog open(&dialog);
    dialog.setSingleSelectionMode(true);
    QCOMPARE(dialog.selectedGroupNames(), names("abby lab"));

    QVERIFY(clickRow(open.view, QStringLiteral("staff")));
    QCOMPARE(dialog.selectedGroupName(), QStringLiteral("staff"));
    // The ticks given at construction, whatever row is current.
    QCOMPARE(dialog.selectedGroupNames(), names("abby lab"));
}

QTEST_MAIN(GroupSelectDialogTest)

#include "groupselectdialogtest.moc"
