/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What a tool reaches of either selection dialog from its code: the model
// and view, the current row by name, and the combo box that follows a
// filter set on the model.

#include "selectdialogkind.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
// The form's own model and view, through the calls whose names differ.
QAbstractItemModel *modelOf(QDialog *dialog)
{
    // qobject_cast gives null for a dialog of another class, so a null here means the group
    // dialog. The second cast is not checked: every helper of this namespace that takes a dialog
    // must be given one of the two selection dialogs, never null.
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        return users->model();
    }
    return qobject_cast<GroupSelectDialog *>(dialog)->model();
}

QTreeView *viewOf(QDialog *dialog)
{
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        return users->view();
    }
    return qobject_cast<GroupSelectDialog *>(dialog)->view();
}

// Goes through the dialog's own call, not the view, so that a test can hold the answer against
// view->currentIndex(). The name is null, not just empty, while no row is current.
QString currentName(QDialog *dialog)
{
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        return users->currentUserName();
    }
    return qobject_cast<GroupSelectDialog *>(dialog)->currentGroupName();
}

// Returns the dialog's own verdict: false when it refused the name and, as currentByName() checks,
// left the current row where it was.
bool setCurrentName(QDialog *dialog, const QString &name)
{
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        return users->setCurrentUserName(name);
    }
    return qobject_cast<GroupSelectDialog *>(dialog)->setCurrentGroupName(name);
}

void tick(QDialog *dialog, const QString &name)
{
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        users->model()->setSelectedUserName(name, true);
    } else {
        qobject_cast<GroupSelectDialog *>(dialog)->model()->setSelectedGroupName(name, true);
    }
}

// The filter travels as an int because the two models have separate enums. The value must come
// from the enum of the model behind this dialog; nothing here checks that.
void setModelFilter(QDialog *dialog, int filter)
{
    if (auto *users = qobject_cast<UserSelectDialog *>(dialog)) {
        users->model()->setFilter(UserListModel::Filter(filter));
    } else {
        qobject_cast<GroupSelectDialog *>(dialog)->model()->setFilter(GroupListModel::Filter(filter));
    }
}

QStringList selectedRowNames(const QTreeView *view)
{
    QStringList names;
    // selectedRows() gives the index in column 0 of each row that is selected across all its
    // columns, so data() below is the name. The order is that of the selection, not of the view,
    // which does not matter to callers expecting one name or none.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        names.append(row.data().toString());
    }
    return names;
}
}

// Each test runs once for every row of its _data partner, and each table has rows for both
// dialogs. init() runs before every such row, so no row sees accounts that an earlier one left
// behind.
class SelectDialogAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void modelAndViewAreTheForms_data();
    void modelAndViewAreTheForms();
    void currentByName_data();
    void currentByName();
    void emptyNameLeavesNoRowCurrent_data();
    void emptyNameLeavesNoRowCurrent();
    void currentNameFollowsClicks_data();
    void currentNameFollowsClicks();
    void tickThroughModel_data();
    void tickThroughModel();
    void comboBoxFollowsModelFilter_data();
    void comboBoxFollowsModelFilter();
};

void SelectDialogAccessTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void SelectDialogAccessTest::cleanupTestCase()
{
    // currentByName() and comboBoxFollowsModelFilter() type into the search field, so the wait is
    // needed once, after the last test.
    letSearchFieldAnimationsEnd();
}

void SelectDialogAccessTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void SelectDialogAccessTest::modelAndViewAreTheForms_data()
{
    addKindRows();
}

void SelectDialogAccessTest::modelAndViewAreTheForms()
{
    QFETCH(DialogKind, kind);

    OpenDialog open(kind);
    // open.model was found the long way, as the source model of the proxy among the dialog's
    // children, so this compares two independent routes to the same object.
    QCOMPARE(modelOf(open.dialog), open.model);
    QCOMPARE(viewOf(open.dialog), open.view);
    // The view shows the proxy, not the model that model() returns: a row number of one is not
    // valid for the other.
    QCOMPARE(viewOf(open.dialog)->model(), open.proxy);
}

void SelectDialogAccessTest::currentByName_data()
{
    // This column has to come first, since newRow() fills in the kind before the values streamed
    // here.
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<bool>("singleSelection");
    QTest::addColumn<QString>("search");
    // Current beforehand, so that a refusal is seen to change nothing.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");

    for (const bool single : {false, true}) {
        const char *mode = single ? "single" : "normal";
        QTest::addRow("user dialog, %s: shown", mode) << DialogKind::Users << single << QString() << QStringLiteral("axb") << QStringLiteral("carol") << true;
        QTest::addRow("user dialog, %s: hidden by Ordinary", mode) << DialogKind::Users << single << QString() << QStringLiteral("axb") << QStringLiteral("root") << false;
        QTest::addRow("group dialog, %s: shown", mode) << DialogKind::Groups << single << QString() << QStringLiteral("axb") << QStringLiteral("staff") << true;
    }
    // The search ignores case: "ab" keeps both "Crab" and "abby" but hides "carol", which the next
    // row asks for. The row current beforehand must match the search too, or it could not be
    // clicked.
    newRow(DialogKind::Users, "found by search") << false << QStringLiteral("ab") << QStringLiteral("Crab") << QStringLiteral("abby") << true;
    newRow(DialogKind::Users, "hidden by search") << false << QStringLiteral("ab") << QStringLiteral("Crab") << QStringLiteral("carol") << false;
    newRow(DialogKind::Users, "no account") << false << QString() << QStringLiteral("axb") << QStringLiteral("mallory") << false;
    newRow(DialogKind::Users, "case matters") << false << QString() << QStringLiteral("axb") << QStringLiteral("Carol") << false;
    newRow(DialogKind::Groups, "hidden by search") << true << QStringLiteral("x") << QStringLiteral("axb") << QStringLiteral("staff") << false;
    newRow(DialogKind::Groups, "no group") << false << QString() << QStringLiteral("axb") << QStringLiteral("wheel") << false;
}

void SelectDialogAccessTest::currentByName()
{
    QFETCH(DialogKind, kind);
    QFETCH(bool, singleSelection);
    QFETCH(QString, search);
    QFETCH(QString, before);
    QFETCH(QString, name);
    QFETCH(bool, made);

    // "a.b" is ticked from the start and is never the current row, so a name taken from the ticks
    // can be told from one taken from the current row.
    OpenDialog open(kind, names("a.b"));
    open.setSingleSelectionMode(singleSelection);
    // Typed before the click, so that the current row is chosen among the rows the search leaves.
    QTest::keyClicks(open.lineEdit, search);
    QVERIFY(clickRow(open.view, before));
    const QStringList shownBefore = shownNames(open.view);

    QCOMPARE(setCurrentName(open.dialog, name), made);
    // From "axb", asking for "carol" succeeds and expects "carol"; asking for the hidden "root" is
    // refused and expects "axb" still.
    const QString expected = made ? name : before;
    QCOMPARE(currentName(open.dialog), expected);
    QCOMPARE(open.view->currentIndex().data().toString(), expected);
    // Exactly one row: the selection moves along with the current row instead of growing.
    QCOMPARE(selectedRowNames(open.view), QStringList{expected});
    // In the single selection mode the selected name is that of the current row; in the normal
    // mode it is the first ticked one, whichever row is current.
    QCOMPARE(open.selectedName(), singleSelection ? expected : QStringLiteral("a.b"));
    // Neither the rows nor the ticks change.
    QCOMPARE(shownNames(open.view), shownBefore);
    QCOMPARE(open.lineEdit->text(), search);
    // Only the normal mode gives the ticks in both dialogs. In the single selection mode the user
    // dialog's list follows the current row instead.
    if (!singleSelection) {
        QCOMPARE(open.selectedNames(), names("a.b"));
    }
}

void SelectDialogAccessTest::emptyNameLeavesNoRowCurrent_data()
{
    addKindRows();
}

void SelectDialogAccessTest::emptyNameLeavesNoRowCurrent()
{
    QFETCH(DialogKind, kind);

    OpenDialog open(kind);
    // In this mode selectedName() follows the current row, so it has to become null together with
    // it below.
    open.setSingleSelectionMode(true);
    // Makes a row current first, so that the empty name has something to clear.
    QVERIFY(setCurrentName(open.dialog, QStringLiteral("abby")));
    // An empty name counts as success, unlike an unknown one, although no row is current
    // afterwards.
    QVERIFY(setCurrentName(open.dialog, QString()));
    QVERIFY(!open.view->currentIndex().isValid());
    QVERIFY(selectedRowNames(open.view).isEmpty());
    QVERIFY(currentName(open.dialog).isNull());
    QVERIFY(open.selectedName().isNull());
}

void SelectDialogAccessTest::currentNameFollowsClicks_data()
{
    addKindRows();
}

void SelectDialogAccessTest::currentNameFollowsClicks()
{
    QFETCH(DialogKind, kind);

    OpenDialog open(kind);
    QVERIFY(currentName(open.dialog).isNull());
    // Sorted another way, the proxy's rows are not the model's.
    open.view->sortByColumn(1, Qt::DescendingOrder);
    for (const QString &name : names("Crab abby axb")) {
        QVERIFY(clickRow(open.view, name));
        QCOMPARE(currentName(open.dialog), name);
    }
    // A click on a row in the normal mode ticks nothing.
    QVERIFY(open.selectedNames().isEmpty());
}

void SelectDialogAccessTest::tickThroughModel_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("selected");

    // "abby" is ticked when the dialog opens, so the expected list holds it beside the name ticked
    // from code.
    newRow(DialogKind::Users, "carol") << QStringLiteral("carol") << names("abby carol");
    newRow(DialogKind::Groups, "staff") << QStringLiteral("staff") << names("abby staff");
}

// What a tool outside does: one more member, ticked from code, is in the
// result and shows as ticked, with no click.
void SelectDialogAccessTest::tickThroughModel()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, selected);

    OpenDialog open(kind, names("abby"));
    tick(open.dialog, name);
    QCOMPARE(open.selectedNames(), selected);
    // Read through the view's proxy, so the change must have reached what the person sees, not
    // just the model.
    QCOMPARE(shownIndex(open.view, name).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    QVERIFY(setCurrentName(open.dialog, name));
    open.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    // Still readable after Ok has closed the dialog, because open owns it until the end of the
    // test.
    QCOMPARE(open.selectedNames(), selected);
    QCOMPARE(currentName(open.dialog), name);
}

void SelectDialogAccessTest::comboBoxFollowsModelFilter_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("item");
    // Must differ from item: choosing the entry that is already current changes no index, so the
    // combo box would signal nothing.
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("nextFilter");

    newRow(DialogKind::Users, "All") << int(UserListModel::All) << QStringLiteral("All") << QStringLiteral("Ordinary")
                                     << int(UserListModel::Ordinary);
    newRow(DialogKind::Users, "Administrators") << int(UserListModel::Administrators) << QStringLiteral("Administrators") << QStringLiteral("System")
                                                << int(UserListModel::System);
    newRow(DialogKind::Groups, "System") << int(GroupListModel::System) << QStringLiteral("System") << QStringLiteral("All") << int(GroupListModel::All);
    newRow(DialogKind::Groups, "Selected") << int(GroupListModel::Selected) << QStringLiteral("Selected") << QStringLiteral("Unselected")
                                           << int(GroupListModel::Unselected);
}

void SelectDialogAccessTest::comboBoxFollowsModelFilter()
{
    QFETCH(DialogKind, kind);
    QFETCH(int, filter);
    QFETCH(QString, item);
    QFETCH(QString, next);
    QFETCH(int, nextFilter);

    OpenDialog open(kind);
    // Gives the search field a text to lose: it must survive the filter set on the model and be
    // cleared by the choice in the combo box further down.
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    setModelFilter(open.dialog, filter);
    QCOMPARE(open.comboBox->currentText(), item);
    QCOMPARE(open.filter(), filter);
    // The model was told, not the combo box: the search stays as typed.
    QCOMPARE(open.lineEdit->text(), QStringLiteral("a"));

    // The combo box goes on driving the model from there.
    QVERIFY(chooseItem(open.comboBox, next));
    QCOMPARE(open.filter(), nextFilter);
    QVERIFY(open.lineEdit->text().isEmpty());
}

QTEST_MAIN(SelectDialogAccessTest)

#include "selectdialogaccesstest.moc"
