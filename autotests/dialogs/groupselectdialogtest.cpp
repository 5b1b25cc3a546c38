/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
// The fixture's groups as the view lists them, by name in UTF-16 order.
const QStringList allGroups = names("Crab Lab a.b abby axb backup daemon kelmo-admin lab nogroup root sabot staff users");
const QStringList systemGroups = names("backup daemon nogroup root sabot users");
const QStringList ordinaryGroups = names("Crab Lab a.b abby axb kelmo-admin lab staff");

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

    void initialState();
    void filterFromComboBox_data();
    void filterFromComboBox();
    void filterItemWithoutNumberShowsAll();
    void search_data();
    void search();
    void filterChangeClearsSearch();
    void ticksThroughView();
    void lockedPrimaryGroup();
    void singleSelection();
    void doubleClick_data();
    void doubleClick();
};

void GroupSelectDialogTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void GroupSelectDialogTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void GroupSelectDialogTest::initialState()
{
    GroupSelectDialog dialog;
    OpenDialog open(&dialog);

    QCOMPARE(open.comboBox->currentIndex(), 0);
    QCOMPARE(open.comboBox->currentText(), QStringLiteral("All"));
    QCOMPARE(open.model->filter(), GroupListModel::All);
    QCOMPARE(shownNames(open.view), allGroups);
    QCOMPARE(shownCheckStates(open.view), repeated(allGroups.size(), Qt::Unchecked));
    QVERIFY(open.lineEdit->text().isEmpty());
    QVERIFY(columnFitsContents(open.view, 0));

    QVERIFY(!dialog.singleSelectionMode());
    QVERIFY(dialog.selectedGroupNames().isEmpty());
    QVERIFY(dialog.selectedGroupName().isNull());
    QVERIFY(dialog.activatedGroupName().isNull());
}

void GroupSelectDialogTest::filterFromComboBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<GroupListModel::Filter>("filter");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("Ordinary") << QStringLiteral("Ordinary") << GroupListModel::Ordinary << ordinaryGroups;
    QTest::newRow("System") << QStringLiteral("System") << GroupListModel::System << systemGroups;
    QTest::newRow("Selected") << QStringLiteral("Selected") << GroupListModel::Selected << names("lab staff");
    QTest::newRow("Unselected") << QStringLiteral("Unselected") << GroupListModel::Unselected
                                << names("Crab Lab a.b abby axb backup daemon kelmo-admin nogroup root sabot users");
    QTest::newRow("All, chosen again") << QStringLiteral("All") << GroupListModel::All << allGroups;
}

void GroupSelectDialogTest::filterFromComboBox()
{
    QFETCH(QString, item);
    QFETCH(GroupListModel::Filter, filter);
    QFETCH(QStringList, shown);

    GroupSelectDialog dialog(QString(), names("staff lab"));
    OpenDialog open(&dialog);
    QVERIFY(chooseItem(open.comboBox, item == QLatin1String("System") ? QStringLiteral("Ordinary") : QStringLiteral("System")));
    open.view->setColumnWidth(0, 1);

    QVERIFY(chooseItem(open.comboBox, item));
    QCOMPARE(open.model->filter(), filter);
    QCOMPARE(shownNames(open.view), shown);
    QVERIFY(columnFitsContents(open.view, 0));
}

void GroupSelectDialogTest::filterItemWithoutNumberShowsAll()
{
    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    open.comboBox->addItem(QStringLiteral("Added by a tool"));

    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Added by a tool")));
    QCOMPARE(open.model->filter(), GroupListModel::All);
    QCOMPARE(shownNames(open.view), allGroups);

    // A tool that empties the combo box leaves no current item (index -1).
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    open.comboBox->clear();
    QCOMPARE(open.comboBox->currentIndex(), -1);
    QCOMPARE(open.model->filter(), GroupListModel::All);
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), allGroups);
}

void GroupSelectDialogTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("substring") << QStringLiteral("ab") << names("Crab Lab abby lab sabot");
    QTest::newRow("case-sensitive") << QStringLiteral("Lab") << names("Lab");
    QTest::newRow("dot taken literally") << QStringLiteral("a.b") << names("a.b");
    QTest::newRow("no pattern syntax") << QStringLiteral("^l") << QStringList();
    QTest::newRow("name column only") << QStringLiteral("3000") << QStringList();
}

void GroupSelectDialogTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    QTest::keyClicks(open.lineEdit, text);

    QCOMPARE(shownNames(open.view), shown);
    QCOMPARE(open.model->rowCount(), allGroups.size());

    open.lineEdit->clear();
    QCOMPARE(shownNames(open.view), allGroups);
}

void GroupSelectDialogTest::filterChangeClearsSearch()
{
    GroupSelectDialog dialog(QString(), names("staff lab"));
    OpenDialog open(&dialog);
    QTest::keyClicks(open.lineEdit, QStringLiteral("st"));
    QCOMPARE(shownNames(open.view), names("staff"));

    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Selected")));
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), names("lab staff"));
}

void GroupSelectDialogTest::ticksThroughView()
{
    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    QSignalSpy changed(open.model, &QAbstractItemModel::dataChanged);

    QVERIFY(clickCheckBox(open.view, QStringLiteral("staff")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("abby")));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(dialog.selectedGroupNames(), names("abby staff"));
    QCOMPARE(dialog.selectedGroupName(), QStringLiteral("abby"));

    QTest::keyClicks(open.lineEdit, QStringLiteral("y"));
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Unselected")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("Crab")));
    QCOMPARE(dialog.selectedGroupNames(), names("Crab abby staff"));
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

void GroupSelectDialogTest::singleSelection()
{
    GroupSelectDialog dialog(QString(), names("lab abby"));
    OpenDialog open(&dialog);
    dialog.setSingleSelectionMode(true);

    QVERIFY(dialog.singleSelectionMode());
    QCOMPARE(shownCheckStates(open.view), repeated(allGroups.size(), QVariant()));
    QCOMPARE(open.view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(dialog.selectedGroupName().isNull());
    QCOMPARE(dialog.selectedGroupNames(), names("abby lab"));

    // Sorted by descending GID and narrowed, so that view rows are not model rows.
    open.view->sortByColumn(GroupListModel::GidColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    QCOMPARE(shownNames(open.view), names("kelmo-admin Lab lab staff Crab axb a.b abby sabot backup daemon"));

    QVERIFY(clickRow(open.view, QStringLiteral("staff")));
    QCOMPARE(dialog.selectedGroupName(), QStringLiteral("staff"));
    // The ticks given at construction, whatever row is current.
    QCOMPARE(dialog.selectedGroupNames(), names("abby lab"));

    dialog.setSingleSelectionMode(false);
    QVERIFY(open.model->isSelectable());
    QCOMPARE(dialog.selectedGroupName(), QStringLiteral("abby"));
}

void GroupSelectDialogTest::doubleClick_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("name");

    QTest::newRow("by name") << QString() << int(GroupListModel::NameColumn) << QStringLiteral("staff");
    QTest::newRow("after a search") << QStringLiteral("ab") << int(GroupListModel::NameColumn) << QStringLiteral("Lab");
    QTest::newRow("sorted by GID") << QString() << int(GroupListModel::GidColumn) << QStringLiteral("root");
}

void GroupSelectDialogTest::doubleClick()
{
    QFETCH(QString, search);
    QFETCH(int, sortColumn);
    QFETCH(QString, name);

    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    open.view->sortByColumn(sortColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, search);
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    QVERIFY(doubleClickRow(open.view, name));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.activatedGroupName(), name);
    QVERIFY(dialog.selectedGroupNames().isEmpty());
}

QTEST_MAIN(GroupSelectDialogTest)

#include "groupselectdialogtest.moc"
