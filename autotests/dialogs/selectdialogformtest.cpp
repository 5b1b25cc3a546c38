/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the user and the group selection dialogs have alike, row by row for
// each: the form, its settings and filter items, the buttons, and a
// double-click that finds no record.

#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace
{
// One of the two dialogs, with what differs between them.
struct DialogKind {
    std::function<QDialog *()> create;
    const char *className;
    const char *modelClassName;
    QString title;
    QString comboBoxName;
    QString viewName;
    const char *doubleClickSlot;
    QStringList filterTexts;
    // A row that can be ticked and picked.
    QString rowName;
    std::function<QString(const QDialog *)> activatedName;
    std::function<QStringList(const QDialog *)> selectedNames;
};

DialogKind kind(const QString &name)
{
    if (name == QLatin1String("users")) {
        return {
            [] {
                return new UserSelectDialog;
            },
            "UserSelectDialog",
            "UserListModel",
            QStringLiteral("Select Users"),
            QStringLiteral("userFilterComboBox"),
            QStringLiteral("usersTreeView"),
            "on_usersTreeView_doubleClicked",
            names("All Ordinary System Administrators Selected Unselected"),
            QStringLiteral("dave"),
            [](const QDialog *dialog) {
                return qobject_cast<const UserSelectDialog *>(dialog)->activatedUserName();
            },
            [](const QDialog *dialog) {
                return qobject_cast<const UserSelectDialog *>(dialog)->selectedUserNames();
            },
        };
    }
    return {
        [] {
            return new GroupSelectDialog;
        },
        "GroupSelectDialog",
        "GroupListModel",
        QStringLiteral("Select Groups"),
        QStringLiteral("groupFilterComboBox"),
        QStringLiteral("groupsTreeView"),
        "on_groupsTreeView_doubleClicked",
        // No "Administrators": groups have no such filter, and 3 is Selected here.
        names("All Ordinary System Selected Unselected"),
        QStringLiteral("lab"),
        [](const QDialog *dialog) {
            return qobject_cast<const GroupSelectDialog *>(dialog)->activatedGroupName();
        },
        [](const QDialog *dialog) {
            return qobject_cast<const GroupSelectDialog *>(dialog)->selectedGroupNames();
        },
    };
}

void addKindRows()
{
    for (const char *name : {"users", "groups"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// A shown dialog of either kind, owned here, with testers on its model and proxy.
struct OpenDialog : OpenSelectDialog<QDialog, QAbstractItemModel> {
    explicit OpenDialog(const DialogKind &kind)
        : OpenDialog(std::unique_ptr<QDialog>(kind.create()), kind)
    {
    }

private:
    OpenDialog(std::unique_ptr<QDialog> created, const DialogKind &kind)
        : OpenSelectDialog(created.get(), kind.comboBoxName, kind.viewName)
        , m_dialog(std::move(created))
    {
    }

    std::unique_ptr<QDialog> m_dialog;
};
}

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
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void SelectDialogFormTest::form_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QList<int>>("cell");

    for (const char *name : {"users", "groups"}) {
        const QString kindName = QString::fromLatin1(name);
        const DialogKind dialog = kind(kindName);
        QTest::addRow("%s: filter combo box", name) << kindName << dialog.comboBoxName << QByteArray("QComboBox") << QList<int>{0, 0, 1, 1};
        QTest::addRow("%s: search field", name) << kindName << QStringLiteral("filterLineEdit") << QByteArray("QLineEdit") << QList<int>{0, 1, 1, 1};
        QTest::addRow("%s: view", name) << kindName << dialog.viewName << QByteArray("QTreeView") << QList<int>{1, 0, 1, 2};
        QTest::addRow("%s: buttons", name) << kindName << QStringLiteral("buttonBox") << QByteArray("QDialogButtonBox") << QList<int>{2, 0, 1, 2};
    }
}

void SelectDialogFormTest::form()
{
    QFETCH(QString, kind);
    QFETCH(QString, objectName);
    QFETCH(QByteArray, className);
    QFETCH(QList<int>, cell);

    const std::unique_ptr<QDialog> dialog(::kind(kind).create());
    auto *layout = qobject_cast<QGridLayout *>(dialog->layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("gridLayout"));

    auto *widget = dialog->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className.constData());
    int row = -1;
    int column = -1;
    int rowSpan = -1;
    int columnSpan = -1;
    layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), cell);
}

void SelectDialogFormTest::formSettings_data()
{
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void SelectDialogFormTest::formSettings()
{
    QFETCH(QString, kind);
    const DialogKind dialogKind = ::kind(kind);
    OpenDialog open(dialogKind);

    QCOMPARE(open.dialog->objectName(), QLatin1String(dialogKind.className));
    QCOMPARE(open.dialog->windowTitle(), dialogKind.title);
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
    QCOMPARE(open.proxy->parent(), open.dialog);
    QCOMPARE(open.model->metaObject()->className(), dialogKind.modelClassName);
    QCOMPARE(open.model->parent(), open.dialog);
    QCOMPARE(open.proxy->filterKeyColumn(), 0);
    QCOMPARE(open.proxy->filterCaseSensitivity(), Qt::CaseSensitive);
}

void SelectDialogFormTest::filterItems_data()
{
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void SelectDialogFormTest::filterItems()
{
    QFETCH(QString, kind);
    const DialogKind dialogKind = ::kind(kind);
    const std::unique_ptr<QDialog> dialog(dialogKind.create());
    const auto *comboBox = dialog->findChild<QComboBox *>(dialogKind.comboBoxName);
    QVERIFY(comboBox);

    QCOMPARE(comboBox->count(), dialogKind.filterTexts.size());
    for (int index = 0; index < comboBox->count(); ++index) {
        QCOMPARE(comboBox->itemText(index), dialogKind.filterTexts.at(index));
        QVERIFY(comboBox->itemIcon(index).isNull());
        const QVariant data = comboBox->itemData(index, Qt::UserRole);
        // Plain int, so that a tool's own findData(int) finds the item.
        QCOMPARE(data.userType(), int(QMetaType::Int));
        QCOMPARE(data.toInt(), index);
    }
}

void SelectDialogFormTest::buttons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    for (const char *name : {"users", "groups"}) {
        QTest::addRow("%s: Ok", name) << QString::fromLatin1(name) << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
        QTest::addRow("%s: Cancel", name) << QString::fromLatin1(name) << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
    }
}

void SelectDialogFormTest::buttons()
{
    QFETCH(QString, kind);
    QFETCH(int, button);
    QFETCH(int, result);
    const DialogKind dialogKind = ::kind(kind);

    OpenDialog open(dialogKind);
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("All")));
    QVERIFY(clickCheckBox(open.view, dialogKind.rowName));
    QSignalSpy finished(open.dialog, &QDialog::finished);

    QTest::mouseClick(open.buttonBox->button(QDialogButtonBox::StandardButton(button)), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!open.dialog->isVisible());
    // Only a double-click picks a row; the ticks are the tool's to read or ignore.
    QVERIFY(dialogKind.activatedName(open.dialog).isNull());
    QCOMPARE(dialogKind.selectedNames(open.dialog), QStringList{dialogKind.rowName});
}

void SelectDialogFormTest::doubleClickWithoutRecord_data()
{
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void SelectDialogFormTest::doubleClickWithoutRecord()
{
    QFETCH(QString, kind);
    const DialogKind dialogKind = ::kind(kind);
    OpenDialog open(dialogKind);
    QDialog *dialog = open.dialog;
    QSignalSpy accepted(dialog, &QDialog::accepted);

    // Where no row is: the view's signal would not come, so call the slot.
    QVERIFY(QMetaObject::invokeMethod(dialog, dialogKind.doubleClickSlot, Q_ARG(QModelIndex, QModelIndex())));
    QCOMPARE(accepted.count(), 1);
    QVERIFY(dialogKind.activatedName(dialog).isNull());

    // Nor does it forget the row picked before.
    dialog->show();
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("All")));
    QVERIFY(doubleClickRow(open.view, dialogKind.rowName));
    dialog->show();
    QVERIFY(QMetaObject::invokeMethod(dialog, dialogKind.doubleClickSlot, Q_ARG(QModelIndex, QModelIndex())));
    QCOMPARE(accepted.count(), 3);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialogKind.activatedName(dialog), dialogKind.rowName);
}

QTEST_MAIN(SelectDialogFormTest)

#include "selectdialogformtest.moc"
