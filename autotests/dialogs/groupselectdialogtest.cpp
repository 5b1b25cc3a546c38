/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QGridLayout>
#include <QPushButton>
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
        : OpenSelectDialog(dialog, "groupFilterComboBox", "groupsTreeView")
    {
    }
};
}

class GroupSelectDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void form_data();
    void form();
    void formSettings();
    void filterItems();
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
    void doubleClickWithoutRecord();
    void buttons_data();
    void buttons();
};

void GroupSelectDialogTest::init()
{
    KELMO_REQUIRE_FIXTURE();
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void GroupSelectDialogTest::form_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QList<int>>("cell");

    QTest::newRow("filter combo box") << QStringLiteral("groupFilterComboBox") << QByteArray("QComboBox") << QList<int>{0, 0, 1, 1};
    QTest::newRow("search field") << QStringLiteral("filterLineEdit") << QByteArray("QLineEdit") << QList<int>{0, 1, 1, 1};
    QTest::newRow("view") << QStringLiteral("groupsTreeView") << QByteArray("QTreeView") << QList<int>{1, 0, 1, 2};
    QTest::newRow("buttons") << QStringLiteral("buttonBox") << QByteArray("QDialogButtonBox") << QList<int>{2, 0, 1, 2};
}

void GroupSelectDialogTest::form()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, className);
    QFETCH(QList<int>, cell);

    GroupSelectDialog dialog;
    auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("gridLayout"));

    auto *widget = dialog.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className.constData());
    int row = -1;
    int column = -1;
    int rowSpan = -1;
    int columnSpan = -1;
    layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), cell);
}

void GroupSelectDialogTest::formSettings()
{
    GroupSelectDialog dialog;
    OpenDialog open(&dialog);

    QCOMPARE(dialog.objectName(), QStringLiteral("GroupSelectDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Groups"));
    QCOMPARE(dialog.size(), QSize(594, 424));

    QCOMPARE(open.lineEdit->placeholderText(), QStringLiteral("Filter"));
    QVERIFY(open.lineEdit->isClearButtonEnabled());

    QCOMPARE(open.view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!open.view->rootIsDecorated());
    QVERIFY(open.view->uniformRowHeights());
    QVERIFY(open.view->isSortingEnabled());

    QCOMPARE(open.buttonBox->orientation(), Qt::Horizontal);
    QCOMPARE(open.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    QCOMPARE(open.view->model(), open.proxy);
    QCOMPARE(open.proxy->sourceModel(), open.model);
    QCOMPARE(open.model->parent(), &dialog);
    QCOMPARE(open.proxy->parent(), &dialog);
    QCOMPARE(open.proxy->filterKeyColumn(), 0);
    QCOMPARE(open.proxy->filterCaseSensitivity(), Qt::CaseSensitive);
}

void GroupSelectDialogTest::filterItems()
{
    GroupSelectDialog dialog;
    const auto *comboBox = dialog.findChild<QComboBox *>(QStringLiteral("groupFilterComboBox"));
    QVERIFY(comboBox);

    // No "Administrators": groups have no such filter, and 3 is Selected here.
    const QStringList texts = names("All Ordinary System Selected Unselected");
    QCOMPARE(comboBox->count(), texts.size());
    for (int index = 0; index < comboBox->count(); ++index) {
        QCOMPARE(comboBox->itemText(index), texts.at(index));
        QVERIFY(comboBox->itemIcon(index).isNull());
        const QVariant data = comboBox->itemData(index, Qt::UserRole);
        QCOMPARE(data.userType(), int(QMetaType::Int));
        QCOMPARE(data.toInt(), index);
    }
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

void GroupSelectDialogTest::doubleClickWithoutRecord()
{
    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_groupsTreeView_doubleClicked", Q_ARG(QModelIndex, QModelIndex())));
    QCOMPARE(accepted.count(), 1);
    QVERIFY(dialog.activatedGroupName().isNull());

    dialog.show();
    QVERIFY(doubleClickRow(open.view, QStringLiteral("lab")));
    dialog.show();
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_groupsTreeView_doubleClicked", Q_ARG(QModelIndex, QModelIndex())));
    QCOMPARE(accepted.count(), 3);
    QCOMPARE(dialog.activatedGroupName(), QStringLiteral("lab"));
}

void GroupSelectDialogTest::buttons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("Ok") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

void GroupSelectDialogTest::buttons()
{
    QFETCH(int, button);
    QFETCH(int, result);

    GroupSelectDialog dialog;
    OpenDialog open(&dialog);
    QVERIFY(clickCheckBox(open.view, QStringLiteral("staff")));
    QSignalSpy finished(&dialog, &QDialog::finished);

    QTest::mouseClick(open.buttonBox->button(QDialogButtonBox::StandardButton(button)), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.activatedGroupName().isNull());
    QCOMPARE(dialog.selectedGroupNames(), names("staff"));
}

QTEST_MAIN(GroupSelectDialogTest)

#include "groupselectdialogtest.moc"
