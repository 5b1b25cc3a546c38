/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the user and the group selection dialogs have alike, row by row for
// each: the form, its settings and filter items, the buttons, and a
// double-click that finds no record.

#include "selectdialogkind.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// What the form of each kind shows.
struct FormFacts {
    // Compared with the dialog's object name in formSettings, not with its meta-object.
    const char *className;
    const char *modelClassName;
    QString title;
    // Passed to QMetaObject::invokeMethod, so it must be the bare slot name, without parentheses
    // or arguments. A misspelt name makes that call return false.
    const char *doubleClickSlot;
    // In combo box order, which is also filter number order: filterItems expects the text at
    // position n to carry the number n.
    QStringList filterTexts;
    // A row that can be ticked and picked.
    QString rowName;
};

// Returns by value, so a test can keep the result or read a single member from the temporary.
FormFacts formFacts(DialogKind kind)
{
    if (kind == DialogKind::Users) {
        return {
            "UserSelectDialog",
            "UserListModel",
            QStringLiteral("Select Users"),
            "on_usersTreeView_doubleClicked",
            names("All Ordinary System Administrators Selected Unselected"),
            QStringLiteral("dave"),
        };
    }
    return {
        "GroupSelectDialog",
        "GroupListModel",
        QStringLiteral("Select Groups"),
        "on_groupsTreeView_doubleClicked",
        // No "Administrators": groups have no such filter, and 3 is Selected here.
        names("All Ordinary System Selected Unselected"),
        QStringLiteral("lab"),
    };
}
}

// The tests that only inspect the form build a dialog with createDialog, while those that need its
// view and models or act on it use OpenDialog.
class SelectDialogFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void form_data();
    void form();
    void formSettings_data();
    void formSettings();
    void filterItems_data();
    void filterItems();
    void buttons_data();
    void buttons();
    void doubleClickWithoutRecord_data();
    void doubleClickWithoutRecord();
};

void SelectDialogFormTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void SelectDialogFormTest::init()
{
    // Runs before each data row, so every dialog is built after a fresh load.
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void SelectDialogFormTest::form_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("className");
    // Row, column, row span and column span. The view's {1, 0, 1, 2} means second row, first
    // column, one row high and two columns wide, below both the combo box and the search field.
    QTest::addColumn<QList<int>>("cell");

    for (const DialogKind kind : dialogKinds) {
        newRow(kind, "filter combo box") << comboBoxName(kind) << QByteArray("QComboBox") << QList<int>{0, 0, 1, 1};
        newRow(kind, "search field") << QStringLiteral("filterLineEdit") << QByteArray("QLineEdit") << QList<int>{0, 1, 1, 1};
        newRow(kind, "view") << viewName(kind) << QByteArray("QTreeView") << QList<int>{1, 0, 1, 2};
        newRow(kind, "buttons") << QStringLiteral("buttonBox") << QByteArray("QDialogButtonBox") << QList<int>{2, 0, 1, 2};
    }
}

void SelectDialogFormTest::form()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, objectName);
    QFETCH(QByteArray, className);
    QFETCH(QList<int>, cell);

    const std::unique_ptr<QDialog> dialog = createDialog(kind);
    auto *layout = qobject_cast<QGridLayout *>(dialog->layout());
    // The cast gives null for any other layout class, and the test must stop before using it.
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("gridLayout"));

    auto *widget = dialog->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    // Compares the text of the exact class name, so even a subclass of the expected widget would
    // fail.
    QCOMPARE(widget->metaObject()->className(), className.constData());
    // These stay at -1 if the widget is not in this layout: indexOf then gives -1 and
    // getItemPosition writes nothing, so the comparison fails.
    int row = -1;
    int column = -1;
    int rowSpan = -1;
    int columnSpan = -1;
    layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), cell);
}

void SelectDialogFormTest::formSettings_data()
{
    addKindRows();
}

void SelectDialogFormTest::formSettings()
{
    QFETCH(DialogKind, kind);
    const FormFacts facts = formFacts(kind);
    OpenDialog open(kind);

    QCOMPARE(open.dialog->objectName(), QLatin1String(facts.className));
    QCOMPARE(open.dialog->windowTitle(), facts.title);
    QCOMPARE(open.dialog->size(), QSize(594, 424));

    QCOMPARE(open.lineEdit->placeholderText(), QStringLiteral("Filter"));
    QVERIFY(open.lineEdit->isClearButtonEnabled());

    QCOMPARE(open.view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!open.view->rootIsDecorated());
    QVERIFY(open.view->uniformRowHeights());
    QVERIFY(open.view->isSortingEnabled());

    QCOMPARE(open.buttonBox->orientation(), Qt::Horizontal);
    QCOMPARE(open.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // The view shows the dialog's own model through its proxy, which
    // searches the name column case-sensitively.
    QCOMPARE(open.view->model(), open.proxy);
    // Being children of the dialog, the proxy and the model are deleted along with it.
    QCOMPARE(open.proxy->parent(), open.dialog);
    QCOMPARE(open.model->metaObject()->className(), facts.modelClassName);
    QCOMPARE(open.model->parent(), open.dialog);
    QCOMPARE(open.proxy->filterKeyColumn(), 0);
    QCOMPARE(open.proxy->filterCaseSensitivity(), Qt::CaseSensitive);
}

void SelectDialogFormTest::filterItems_data()
{
    addKindRows();
}

void SelectDialogFormTest::filterItems()
{
    QFETCH(DialogKind, kind);
    const QStringList filterTexts = formFacts(kind).filterTexts;
    const std::unique_ptr<QDialog> dialog = createDialog(kind);
    const auto *comboBox = dialog->findChild<QComboBox *>(comboBoxName(kind));
    QVERIFY(comboBox);

    // Compared first, so that the loop cannot read past the end of filterTexts.
    QCOMPARE(comboBox->count(), filterTexts.size());
    for (int index = 0; index < comboBox->count(); ++index) {
        QCOMPARE(comboBox->itemText(index), filterTexts.at(index));
        QVERIFY(comboBox->itemIcon(index).isNull());
        const QVariant data = comboBox->itemData(index, Qt::UserRole);
        // Plain int, so that a tool's own findData(int) finds the item.
        QCOMPARE(data.userType(), int(QMetaType::Int));
        // The number equals the position for both kinds, though its meaning differs: 3 is
        // Administrators for users and Selected for groups.
        QCOMPARE(data.toInt(), index);
    }
}

void SelectDialogFormTest::buttons_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    for (const DialogKind kind : dialogKinds) {
        newRow(kind, "Ok") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
        newRow(kind, "Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
    }
}

void SelectDialogFormTest::buttons()
{
    QFETCH(DialogKind, kind);
    QFETCH(int, button);
    QFETCH(int, result);
    const QString rowName = formFacts(kind).rowName;

    OpenDialog open(kind);
    // Puts both kinds under the same filter, with rowName among the rows, before the tick.
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("All")));
    QVERIFY(clickCheckBox(open.view, rowName));
    QSignalSpy finished(open.dialog, &QDialog::finished);

    QTest::mouseClick(open.buttonBox->button(QDialogButtonBox::StandardButton(button)), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    // The signal's one argument is the result code, taken from its first and only emission.
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!open.dialog->isVisible());
    // Only a double-click picks a row; the ticks are the tool's to read or ignore.
    QVERIFY(open.activatedName().isNull());
    // Holds for Cancel as well as Ok: closing the dialog either way leaves the ticks readable.
    QCOMPARE(open.selectedNames(), QStringList{rowName});
}

void SelectDialogFormTest::doubleClickWithoutRecord_data()
{
    addKindRows();
}

void SelectDialogFormTest::doubleClickWithoutRecord()
{
    QFETCH(DialogKind, kind);
    const FormFacts facts = formFacts(kind);
    OpenDialog open(kind);
    QDialog *dialog = open.dialog;
    QSignalSpy accepted(dialog, &QDialog::accepted);

    // Where no row is: the view's signal would not come, so call the slot.
    QVERIFY(QMetaObject::invokeMethod(dialog, facts.doubleClickSlot, Q_ARG(QModelIndex, QModelIndex())));
    // An invalid index still accepts the dialog but sets no name. The slot runs within the call,
    // as both are in one thread, so the count is already up to date.
    QCOMPARE(accepted.count(), 1);
    QVERIFY(open.activatedName().isNull());

    // Nor does it forget the row picked before.
    dialog->show();
    // Accepting hid the dialog, so it is shown again before the mouse is used on it.
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("All")));
    QVERIFY(doubleClickRow(open.view, facts.rowName));
    dialog->show();
    QVERIFY(QMetaObject::invokeMethod(dialog, facts.doubleClickSlot, Q_ARG(QModelIndex, QModelIndex())));
    // One for the first call without a row, one for the real double-click and one for the last
    // call. The name picked in the second must outlast the third.
    QCOMPARE(accepted.count(), 3);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(open.activatedName(), facts.rowName);
}

QTEST_MAIN(SelectDialogFormTest)

#include "selectdialogformtest.moc"
