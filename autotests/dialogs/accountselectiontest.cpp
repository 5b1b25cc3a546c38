/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the user and the group selection dialogs do alike, row by row for
// each: the filter combo box, the search field, ticks through the view,
// the single selection mode and picking a row by a double-click.

#include "selectdialogkind.h"
#include "systemfixture.h"
#include "testdata.h"

#include "accountgenerator.h"

#include <QIdentityProxyModel>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <utility>

namespace
{
// The fixture's accounts and groups as the view lists them, by name in
// UTF-16 order.
const QStringList allUsers = names("Crab a.b abby axb backup carol daemon dave nobody root sabot");
// The ordinary and the system names together make up the full list, 6 + 5 = 11 users and 8 + 6 =
// 14 groups below, so a name added to the fixture belongs in two lists. Upper case sorts before
// lower case and the dot before letters, hence "Crab", "a.b", "abby".
const QStringList ordinaryUsers = names("Crab a.b abby axb carol dave");
const QStringList systemUsers = names("backup daemon nobody root sabot");
const QStringList allGroups = names("Crab Lab a.b abby axb backup daemon kelmo-admin lab nogroup root sabot staff users");
const QStringList ordinaryGroups = names("Crab Lab a.b abby axb kelmo-admin lab staff");
const QStringList systemGroups = names("backup daemon nogroup root sabot users");

/// The rows of a new dialog of @p kind: ordinary accounts, every group.
const QStringList &initialRows(DialogKind kind)
{
    // The two kinds open on different filters, Ordinary for users and All for groups, which
    // initialState() checks. Tests that leave the filter alone take their expected rows from here.
    return kind == DialogKind::Users ? ordinaryUsers : allGroups;
}

// For tests that end under the All filter. Like initialRows(), it returns a reference to a
// constant of this file, which stays valid for the whole run.
const QStringList &allRows(DialogKind kind)
{
    return kind == DialogKind::Users ? allUsers : allGroups;
}

// Counts the flags() calls that reach the dialog's model from its proxy:
// each layout of the view asks them twice of every row.
class FlagsCounter : public QIdentityProxyModel
{
public:
    // Counts and then forwards, so the view behaves as it would without the counter in between.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        ++m_calls;
        return QIdentityProxyModel::flags(index);
    }

    int takeCalls()
    {
        // Reads and zeroes in one step, so each phase of a test starts its own count and a call
        // can be dropped by ignoring the result.
        return std::exchange(m_calls, 0);
    }

private:
    // Mutable because flags() is const in the model interface.
    mutable int m_calls = 0;
};

// What a tool may set on a dialog between construction and show(), by name.
void applySetter(const QString &setter, DialogKind kind, QDialog *dialog, QTreeView *view)
{
    // Created at the first call of this function and reused by later rows. QWidget::setStyle()
    // does not take ownership, so the style is parented to the application, which keeps it alive
    // longer than any view that uses it.
    static QStyle *const otherStyle = [] {
        QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
        style->setParent(qApp);
        return style;
    }();
    if (setter == QLatin1String("single-selection") || setter == QLatin1String("multiple-selection")) {
        const bool single = setter == QLatin1String("single-selection");
        // QDialog has no single selection mode, so the cast depends on @p kind. It is unchecked:
        // @p kind has to be the one the dialog was created with.
        if (kind == DialogKind::Users) {
            static_cast<UserSelectDialog *>(dialog)->setSingleSelectionMode(single);
        } else {
            static_cast<GroupSelectDialog *>(dialog)->setSingleSelectionMode(single);
        }
    } else if (setter == QLatin1String("font")) {
        QFont font = dialog->font();
        // Derived from the current size, so that the font really differs whatever the platform's
        // default is; setting an equal font would test nothing.
        font.setPointSizeF(font.pointSizeF() + 3);
        dialog->setFont(font);
    } else if (setter == QLatin1String("style-sheet")) {
        dialog->setStyleSheet(QStringLiteral("QLineEdit { padding: 2px; }"));
    } else if (setter == QLatin1String("view-style")) {
        // Set on the view alone, so the change reaches it directly and not through the dialog.
        view->setStyle(otherStyle);
    } else if (setter == QLatin1String("resize")) {
        dialog->resize(700, 500);
    } else {
        // Ends the program, since a misspelt name in the data table would otherwise be ignored and
        // the row would pass as if nothing had been set.
        qFatal("no setter %s", qPrintable(setter));
    }
}

// Both models show every row under 0, whatever else their filters differ in.
constexpr int allFilter = 0;
// Lets one constant serve both kinds. If either enumeration gave All another number, the build
// would stop here, before a test could compare against the wrong filter.
static_assert(int(UserListModel::All) == allFilter && int(GroupListModel::All) == allFilter);
}

// Each test function is driven by a table whose "kind" column says which dialog to open, so one
// body checks both dialogs. What differs between them, such as names, columns and filter numbers,
// belongs in the rows.
class AccountSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void initialState_data();
    void initialState();
    void filterFromComboBox_data();
    void filterFromComboBox();
    void filterItemWithoutNumberShowsAll_data();
    void filterItemWithoutNumberShowsAll();
    void emptiedComboBoxShowsAll_data();
    void emptiedComboBoxShowsAll();
    void search_data();
    void search();
    void filterChangeClearsSearch_data();
    void filterChangeClearsSearch();
    void ticksThroughView_data();
    void ticksThroughView();
    void ticksSurviveSearchAndFilter_data();
    void ticksSurviveSearchAndFilter();
    void singleSelection_data();
    void singleSelection();
    void doubleClick_data();
    void doubleClick();
    void oneLayoutPerOpening_data();
    void oneLayoutPerOpening();
};

void AccountSelectionTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void AccountSelectionTest::cleanupTestCase()
{
    letSearchFieldAnimationsEnd();
}

void AccountSelectionTest::init()
{
    // Qt Test calls init() before every data row, not just once per function. This puts the small
    // fixture back after a row of oneLayoutPerOpening(), which installs generated accounts over
    // it.
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void AccountSelectionTest::initialState_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("filter");

    // The item's index and the filter number are separate columns because they are separate
    // things: the number is stored as the item's data and need not equal its place in the list.
    newRow(DialogKind::Users, "Ordinary first") << 1 << QStringLiteral("Ordinary") << int(UserListModel::Ordinary);
    newRow(DialogKind::Groups, "All first") << 0 << QStringLiteral("All") << int(GroupListModel::All);
}

void AccountSelectionTest::initialState()
{
    QFETCH(DialogKind, kind);
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(int, filter);

    OpenDialog open(kind);

    QCOMPARE(open.comboBox->currentIndex(), index);
    QCOMPARE(open.comboBox->currentText(), item);
    QCOMPARE(open.filter(), filter);
    QCOMPARE(shownNames(open.view), initialRows(kind));
    // One state per row, 6 for users and 14 for groups, so a row without a check box would fail as
    // well as a ticked one.
    QCOMPARE(shownCheckStates(open.view), repeated(initialRows(kind).size(), Qt::Unchecked));
    QVERIFY(open.lineEdit->text().isEmpty());
    QVERIFY(columnFitsContents(open.view, 0));

    QVERIFY(!open.singleSelectionMode());
    QVERIFY(open.selectedNames().isEmpty());
    // isNull() is stricter than isEmpty(): with nothing ticked or picked the dialog has to return
    // a null string, not an empty one.
    QVERIFY(open.selectedName().isNull());
    QVERIFY(open.activatedName().isNull());
}

void AccountSelectionTest::filterFromComboBox_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("ticked");
    // Chosen first, so that every row changes the filter.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("shown");

    // Fills in the first two columns, so the rows below supply the other four: from, item, filter
    // and shown. "carol" is ticked in each of them, which is why Selected shows one user and
    // Unselected the other ten.
    const auto users = [](const char *what) -> QTestData & {
        return newRow(DialogKind::Users, what) << names("carol");
    };
    users("All") << QStringLiteral("System") << QStringLiteral("All") << int(UserListModel::All) << allUsers;
    users("System") << QStringLiteral("All") << QStringLiteral("System") << int(UserListModel::System) << systemUsers;
    // One of the two is an ordinary account and the other a system one, so neither of those
    // filters could pass for this one.
    users("Administrators") << QStringLiteral("All") << QStringLiteral("Administrators") << int(UserListModel::Administrators) << names("abby root");
    users("Selected") << QStringLiteral("All") << QStringLiteral("Selected") << int(UserListModel::Selected) << names("carol");
    users("Unselected") << QStringLiteral("All") << QStringLiteral("Unselected") << int(UserListModel::Unselected)
                        << names("Crab a.b abby axb backup daemon dave nobody root sabot");
    // Ordinary is already current when the dialog opens; going through All first makes choosing it
    // a real change.
    users("Ordinary, chosen again") << QStringLiteral("All") << QStringLiteral("Ordinary") << int(UserListModel::Ordinary) << ordinaryUsers;

    const auto groups = [](const char *what) -> QTestData & {
        // Ticked as "staff lab" but expected as "lab staff" under Selected: rows come in name
        // order, not in the order of ticking. Unselected then shows the remaining 14 - 2 = 12
        // groups.
        return newRow(DialogKind::Groups, what) << names("staff lab");
    };
    groups("Ordinary") << QStringLiteral("System") << QStringLiteral("Ordinary") << int(GroupListModel::Ordinary) << ordinaryGroups;
    groups("System") << QStringLiteral("Ordinary") << QStringLiteral("System") << int(GroupListModel::System) << systemGroups;
    groups("Selected") << QStringLiteral("System") << QStringLiteral("Selected") << int(GroupListModel::Selected) << names("lab staff");
    groups("Unselected") << QStringLiteral("System") << QStringLiteral("Unselected") << int(GroupListModel::Unselected)
                         << names("Crab Lab a.b abby axb backup daemon kelmo-admin nogroup root sabot users");
    groups("All, chosen again") << QStringLiteral("System") << QStringLiteral("All") << int(GroupListModel::All) << allGroups;
}

void AccountSelectionTest::filterFromComboBox()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, ticked);
    QFETCH(QString, from);
    QFETCH(QString, item);
    QFETCH(int, filter);
    QFETCH(QStringList, shown);

    OpenDialog open(kind, ticked);
    QVERIFY(chooseItem(open.comboBox, from));
    // Too narrow for any name, so that only a resize on the change fits it again.
    open.view->setColumnWidth(0, 1);

    QVERIFY(chooseItem(open.comboBox, item));
    QCOMPARE(open.filter(), filter);
    QCOMPARE(shownNames(open.view), shown);
    QVERIFY(columnFitsContents(open.view, 0));
}

void AccountSelectionTest::filterItemWithoutNumberShowsAll_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QVariant>("data");

    // Neither value converts to a number. The text is also the label of a real item, so a dialog
    // that looked filters up by label would show the system rows here and fail.
    for (const DialogKind kind : dialogKinds) {
        newRow(kind, "item without data") << QVariant();
        newRow(kind, "item with text data") << QVariant(QStringLiteral("System"));
    }
}

void AccountSelectionTest::filterItemWithoutNumberShowsAll()
{
    QFETCH(DialogKind, kind);
    QFETCH(QVariant, data);

    OpenDialog open(kind);
    // Appended after the existing items, so their indexes stay as they were and the current item
    // does not change yet.
    open.comboBox->addItem(QStringLiteral("Added by a tool"), data);

    // From System, so that falling back to All is a change.
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("Added by a tool")));
    QCOMPARE(open.filter(), allFilter);
    QCOMPARE(shownNames(open.view), allRows(kind));
}

void AccountSelectionTest::emptiedComboBoxShowsAll_data()
{
    addKindRows();
}

void AccountSelectionTest::emptiedComboBoxShowsAll()
{
    QFETCH(DialogKind, kind);

    OpenDialog open(kind);
    QVERIFY(chooseItem(open.comboBox, QStringLiteral("System")));
    // Gives the search field something to lose. Of the system users it leaves "backup", "daemon"
    // and "sabot"; were it kept after the combo box is emptied, the full list below could not
    // appear.
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));

    // A tool that empties the combo box leaves no current item (index -1).
    open.comboBox->clear();
    QCOMPARE(open.comboBox->currentIndex(), -1);
    QCOMPARE(open.filter(), allFilter);
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), allRows(kind));
}

void AccountSelectionTest::search_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // "sabot" contains "ab" as well, but the user dialog opens on Ordinary, which hides it. The
    // group dialog opens on All, so the same search finds it there.
    newRow(DialogKind::Users, "substring") << QStringLiteral("ab") << names("Crab abby");
    newRow(DialogKind::Users, "case-sensitive") << QStringLiteral("Ab") << QStringList();
    // Read as a regular expression, "a.b" would also find "axb" and "abby", where the dot would
    // stand for the first "b".
    newRow(DialogKind::Users, "dot taken literally") << QStringLiteral("a.b") << names("a.b");
    newRow(DialogKind::Users, "no pattern syntax") << QStringLiteral("[a") << QStringList();
    // Read as a regular expression, this would find "a.b", "abby" and "axb"; taken literally, no
    // name contains a caret.
    newRow(DialogKind::Users, "no anchors") << QStringLiteral("^a") << QStringList();
    newRow(DialogKind::Users, "name column only") << QStringLiteral("1001") << QStringList();
    newRow(DialogKind::Users, "whole name") << QStringLiteral("carol") << names("carol");

    newRow(DialogKind::Groups, "substring") << QStringLiteral("ab") << names("Crab Lab abby lab sabot");
    // The group fixture has both "Lab" and "lab", so a search that ignored case would show two
    // rows.
    newRow(DialogKind::Groups, "case-sensitive") << QStringLiteral("Lab") << names("Lab");
    newRow(DialogKind::Groups, "dot taken literally") << QStringLiteral("a.b") << names("a.b");
    newRow(DialogKind::Groups, "no anchors") << QStringLiteral("^l") << QStringList();
    newRow(DialogKind::Groups, "name column only") << QStringLiteral("3000") << QStringList();
    newRow(DialogKind::Groups, "whole name") << QStringLiteral("staff") << names("staff");
}

void AccountSelectionTest::search()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    OpenDialog open(kind);
    QTest::keyClicks(open.lineEdit, text);

    QCOMPARE(shownNames(open.view), shown);
    // The search narrows the view only: the model's rows stay as they were.
    QCOMPARE(open.model->rowCount(), initialRows(kind).size());

    // Emptying the field brings back the rows of the current filter, not those of All: for users
    // that is still the six ordinary accounts.
    open.lineEdit->clear();
    QCOMPARE(shownNames(open.view), initialRows(kind));
}

void AccountSelectionTest::filterChangeClearsSearch_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("shown");

    // Each search would hide rows that the next filter shows.
    newRow(DialogKind::Users, "to System") << QStringList() << QStringLiteral("ab") << names("Crab abby") << QStringLiteral("System") << systemUsers;
    // With "st" still in force, Selected would show "staff" and hide "lab". In the row above, "ab"
    // would leave just "sabot" of the five system accounts.
    newRow(DialogKind::Groups, "to Selected") << names("staff lab") << QStringLiteral("st") << names("staff") << QStringLiteral("Selected")
                                              << names("lab staff");
}

void AccountSelectionTest::filterChangeClearsSearch()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, ticked);
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    QFETCH(QString, item);
    QFETCH(QStringList, shown);

    OpenDialog open(kind, ticked);
    QTest::keyClicks(open.lineEdit, search);
    QCOMPARE(shownNames(open.view), found);

    QVERIFY(chooseItem(open.comboBox, item));
    // The field itself is checked as well as the rows: text left in it without effect would
    // mislead the person at the screen.
    QVERIFY(open.lineEdit->text().isEmpty());
    QCOMPARE(shownNames(open.view), shown);
}

void AccountSelectionTest::ticksThroughView_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("ticked");

    // In name order, whatever the order of the clicks.
    newRow(DialogKind::Users, "four clicks, the last unticking") << names("dave abby Crab Crab") << names("abby dave");
    // Clicked as staff, then abby, yet reported as abby, then staff. The users' row above also
    // clicks "Crab" twice, which has to end as no tick at all.
    newRow(DialogKind::Groups, "two clicks") << names("staff abby") << names("abby staff");
}

void AccountSelectionTest::ticksThroughView()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, ticked);

    OpenDialog open(kind);
    // Attached once the dialog is open, so that changes made while it is set up are not counted.
    QSignalSpy changed(open.model, &QAbstractItemModel::dataChanged);

    for (const QString &name : std::as_const(clicks)) {
        QVERIFY(clickCheckBox(open.view, name));
    }
    // One dataChanged() for each click, unticking included: the users' row expects four signals
    // although two names remain ticked.
    QCOMPARE(changed.count(), clicks.size());
    QCOMPARE(open.selectedNames(), ticked);
    // The single name is the first in name order, not the first clicked: "abby", although "dave"
    // was ticked before it.
    QCOMPARE(open.selectedName(), ticked.first());
}

void AccountSelectionTest::ticksSurviveSearchAndFilter_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QStringList>("ticked");

    // "v" leaves just "dave" in view, so "abby" is ticked but hidden when the filter changes.
    // Selected then has to show both, and unticking "abby" leaves "dave".
    newRow(DialogKind::Users, "untick under Selected")
        << names("dave abby") << QStringLiteral("v") << QStringLiteral("Selected") << names("abby dave") << QStringLiteral("abby") << names("dave");
    // "y" leaves "abby" in view and hides the ticked "staff". Unselected shows the 12 groups
    // without a tick, and ticking "Crab" puts it ahead of the other two, as upper case sorts
    // first.
    newRow(DialogKind::Groups, "tick under Unselected")
        << names("staff abby") << QStringLiteral("y") << QStringLiteral("Unselected")
        << names("Crab Lab a.b axb backup daemon kelmo-admin lab nogroup root sabot users") << QStringLiteral("Crab") << names("Crab abby staff");
}

// Ticks are names: neither a search nor a change of filter forgets one.
void AccountSelectionTest::ticksSurviveSearchAndFilter()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, clicks);
    QFETCH(QString, search);
    QFETCH(QString, item);
    QFETCH(QStringList, shown);
    QFETCH(QString, click);
    QFETCH(QStringList, ticked);

    OpenDialog open(kind);
    for (const QString &name : std::as_const(clicks)) {
        QVERIFY(clickCheckBox(open.view, name));
    }
    QTest::keyClicks(open.lineEdit, search);
    QVERIFY(chooseItem(open.comboBox, item));
    QCOMPARE(shownNames(open.view), shown);

    QVERIFY(clickCheckBox(open.view, click));
    // Asks for the names and not for the rows, so this test does not fix whether the clicked row
    // stays in view once it no longer matches the filter.
    QCOMPARE(open.selectedNames(), ticked);
}

void AccountSelectionTest::singleSelection_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("selected");

    // Sorted by descending id and narrowed by a search for "a", so that the
    // view's rows are not the model's.
    newRow(DialogKind::Users, "rows sorted by UID") << names("abby") << int(UserListModel::UidColumn) << names("Crab axb a.b dave carol abby")
                                                    << names("axb carol") << names("abby");
    // The search hides "nogroup", "root" and "users", leaving 11 of 14 groups. "staff" is then row
    // 3 of the view, counted from 0, while row 3 in name order is "abby": a row number passed on
    // unmapped would pick the wrong group.
    newRow(DialogKind::Groups, "rows sorted by GID") << names("lab abby") << int(GroupListModel::GidColumn)
                                                     << names("kelmo-admin Lab lab staff Crab axb a.b abby sabot backup daemon") << names("staff")
                                                     << names("abby lab");
}

void AccountSelectionTest::singleSelection()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, ticked);
    QFETCH(int, idColumn);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, selected);

    OpenDialog open(kind, ticked);
    // Switched on after the ticks are made, so the test can show that they are set aside and not
    // lost.
    open.setSingleSelectionMode(true);

    QVERIFY(open.singleSelectionMode());
    QVERIFY(!open.isSelectable());
    // An invalid QVariant for the check state makes the view draw no check box at all, which
    // differs from an unticked one.
    QCOMPARE(shownCheckStates(open.view), repeated(initialRows(kind).size(), QVariant()));
    // The view keeps its extended selection even in this mode, so "single" describes what the
    // dialog returns and not how rows can be highlighted.
    QCOMPARE(open.view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!open.view->currentIndex().isValid());
    // Ticks do not count in this mode: "abby" is ticked in both rows of the table, yet without a
    // current row there is no name.
    QVERIFY(open.selectedName().isNull());

    open.view->sortByColumn(idColumn, Qt::DescendingOrder);
    QTest::keyClicks(open.lineEdit, QStringLiteral("a"));
    QCOMPARE(shownNames(open.view), shown);
    // Each pick replaces the one before: after "axb" and then "carol" the dialog returns "carol".
    for (const QString &name : std::as_const(picks)) {
        QVERIFY(clickRow(open.view, name));
        QCOMPARE(open.selectedName(), name);
    }

    // Back in the normal mode, the check boxes and the ticks return.
    open.setSingleSelectionMode(false);
    QVERIFY(!open.singleSelectionMode());
    QVERIFY(open.isSelectable());
    // Picking rows has neither added nor removed a tick, and selectedName() goes back to the first
    // ticked name instead of the row picked last.
    QCOMPARE(open.selectedNames(), selected);
    QCOMPARE(open.selectedName(), selected.first());
}

void AccountSelectionTest::doubleClick_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("name");

    newRow(DialogKind::Users, "by name") << QString() << int(UserListModel::NameColumn) << QStringLiteral("carol");
    // The search leaves a single row, so the name is right only if view row 0 is traced back
    // through the search to its place in the model.
    newRow(DialogKind::Users, "after a search") << QStringLiteral("x") << int(UserListModel::NameColumn) << QStringLiteral("axb");
    newRow(DialogKind::Users, "sorted by UID") << QString() << int(UserListModel::UidColumn) << QStringLiteral("Crab");

    newRow(DialogKind::Groups, "by name") << QString() << int(GroupListModel::NameColumn) << QStringLiteral("staff");
    newRow(DialogKind::Groups, "after a search") << QStringLiteral("ab") << int(GroupListModel::NameColumn) << QStringLiteral("Lab");
    newRow(DialogKind::Groups, "sorted by GID") << QString() << int(GroupListModel::GidColumn) << QStringLiteral("root");
}

void AccountSelectionTest::doubleClick()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, search);
    QFETCH(int, sortColumn);
    QFETCH(QString, name);

    OpenDialog open(kind);
    // Descending for the name column too, so even the "by name" rows do not match the model's
    // order: "carol" is row 1 in the view but row 4 in ascending order, counted from 0.
    open.view->sortByColumn(sortColumn, Qt::DescendingOrder);
    // An empty search types nothing, so those rows test the sorting alone.
    QTest::keyClicks(open.lineEdit, search);
    QSignalSpy accepted(open.dialog, &QDialog::accepted);

    QVERIFY(doubleClickRow(open.view, name));
    // A double-click also delivers ordinary presses and releases, and the dialog must accept once
    // for the whole gesture.
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!open.dialog->isVisible());
    // The picked name is available after the dialog has closed, which is when a caller that waited
    // for the result would ask for it.
    QCOMPARE(open.activatedName(), name);
    // Picking is not ticking.
    QVERIFY(open.selectedNames().isEmpty());
}

// The two functions below are declared in the class, so their definitions may follow main().
QTEST_MAIN(AccountSelectionTest)

void AccountSelectionTest::oneLayoutPerOpening_data()
{
    // The names in "setters" are those applySetter() knows, and they are applied from left to
    // right. The last two rows combine several in different orders, with the selection mode once
    // at the end and once at the start.
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("setters");
    const QList<std::pair<const char *, QStringList>> rows = {
        {"nothing set", {}},
        {"single-selection mode", {QStringLiteral("single-selection")}},
        {"single-selection mode set and unset", {QStringLiteral("single-selection"), QStringLiteral("multiple-selection")}},
        {"a font", {QStringLiteral("font")}},
        {"a style sheet", {QStringLiteral("style-sheet")}},
        {"a style on the view", {QStringLiteral("view-style")}},
        {"a size", {QStringLiteral("resize")}},
        {"a style sheet, a font, single-selection mode",
         {QStringLiteral("style-sheet"), QStringLiteral("font"), QStringLiteral("single-selection")}},
        {"single-selection mode, a font, a style, a size",
         {QStringLiteral("single-selection"), QStringLiteral("font"), QStringLiteral("view-style"), QStringLiteral("resize")}},
    };
    // Nine rows for each of the two dialogs, 18 in all.
    for (const DialogKind kind : dialogKinds) {
        for (const auto &[name, setters] : rows) {
            newRow(kind, name) << setters;
        }
    }
}

void AccountSelectionTest::oneLayoutPerOpening()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, setters);
    // Many more rows than the view shows, so that a layout stands out from
    // the painting of the rows in sight.
    QVERIFY(AccountGenerator(400, 400, 1, AccountGenerator::SpreadPrimaryGroups).install());
    // Created without being shown, so that the setters act on a dialog that has never been laid
    // out.
    const std::unique_ptr<QDialog> dialog = createDialog(kind);
    auto *view = dialog->findChild<QTreeView *>(viewName(kind));
    auto *proxy = dialog->findChild<QSortFilterProxyModel *>();
    QVERIFY(view && proxy);
    FlagsCounter counter;
    // The counter has to take over the proxy's source before it becomes that source itself; in the
    // other order it would be its own source.
    counter.setSourceModel(proxy->sourceModel());
    proxy->setSourceModel(&counter);
    // Changing the source resets the proxy and may already cause calls, which are dropped here so
    // that the next count belongs to the setters.
    counter.takeCalls();

    for (const QString &setter : std::as_const(setters)) {
        applySetter(setter, kind, dialog.get(), view);
    }
    // Delivers what the setters have posted, so that work merely put off until the event loop runs
    // is counted too. The sum must be 0: nothing is laid out before the dialog is shown.
    QCoreApplication::processEvents();
    QCOMPARE(counter.takeCalls(), 0);

    dialog->show();
    const int rows = proxy->rowCount();
    // The limits below tell a layout from painting by comparing with the number of rows, which
    // works only if most rows are out of sight. A short list would make that comparison
    // meaningless.
    QVERIFY(rows > 300);
    // Taken straight after show(), before any events are processed. One layout asks twice per row,
    // so 400 rows give exactly 800 calls; 1600 would mean two layouts.
    QCOMPARE(counter.takeCalls(), 2 * rows);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCoreApplication::processEvents();
    // The paint asks the rows in sight; another layout would ask them all.
    QVERIFY2(counter.takeCalls() < rows, "laid out again after show()");
    // The column must fit as well, so a layout cannot be saved by leaving out the sizing of the
    // column to its contents.
    QVERIFY(columnFitsContents(view, 0));

    // Hidden and shown again with nothing changed, it lays out nothing.
    dialog->hide();
    // Drops whatever hiding caused, so that the count below belongs to the second opening.
    counter.takeCalls();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCoreApplication::processEvents();
    // Painting the rows in sight is allowed again. A repeated layout would add two calls per row
    // and go well over the limit.
    QVERIFY2(counter.takeCalls() < rows, "laid out again at the second opening");
}

#include "accountselectiontest.moc"
