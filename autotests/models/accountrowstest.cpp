/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the user and the group list models have alike, row by row for each:
// the shape of the table, ticks held by name, the selection setters, the
// check column, the new-name row, removal, stale indexes and reloading.

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QIcon>
#include <QMetaEnum>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace
{
// Runs one set of tests over two list models, one of users and one of groups, so that shared
// behaviour is stated once. Each data row carries a kind; facts() tells what the fixture holds for
// it, and ListModel forwards the calls to whichever model it owns. init() loads the account
// databases anew before each row, so a test may rewrite them. A typical test builds a model,
// attaches signal spies, takes a step and compares rows, selection and signal counts. Rows and
// ticks are separate state: a name stays ticked while its row is hidden or removed.
enum ModelKind {
    Users,
    Groups,
};

// The order here is the order in which the data functions that loop over both kinds produce their
// rows.
const ModelKind kinds[] = {Users, Groups};

/// Which rows a model shows, in the words both filters have.
enum class Show {
    // The position of a word is its index into userFilters and groupFilters. A new word needs an
    // entry at the same place in both arrays, and moving one here means moving it there too.
    All,
    Ordinary,
    System,
    Selected,
    Unselected,
};

// What the fixture and the calls of each kind look like.
struct KindFacts {
    // The start of each row name of the kind.
    const char *name;
    // Lets enumerations() read the enums of the model class without making a model.
    const QMetaObject *metaObject;
    // What a record is, and the word in the names of the kind's calls.
    QByteArray noun;
    // Completes row names such as "setSelectedUserName" in newNameRowLifetime_data(), so a failure
    // names the real call.
    QByteArray recordClass;
    QByteArray idHeader;
    // The rows under All, those of a new model and those under System, in
    // model order.
    QStringList allRows;
    // What a model shows before the first setFilter(). For users this leaves out the four system
    // accounts, for groups it equals allRows.
    QStringList initialRows;
    // The records with an id from 0 to 999 or of exactly 65534. They are a subset of allRows, in
    // the same order.
    QStringList systemRows;
    Show initialFilter;
    // Two records of one name, their ids in database order.
    QString duplicatedName;
    // The higher id comes first on purpose: with 1201 before 1200, a sort that fell back on the id
    // for equal names would be noticed.
    QList<unsigned int> duplicateIds;
    QString icon;
    QString systemIcon;
    SystemFixture::File database;
    QString databaseFixture;
};

// Both records are local statics, built on the first call and kept until the program ends. Callers
// can therefore hold the reference, and the name pointer stays valid for the row names made from
// it.
const KindFacts &facts(ModelKind kind)
{
    static const KindFacts users{
        "user model",
        &UserListModel::staticMetaObject,
        "account",
        "User",
        "UID",
        names("007 Bob Zack admin alice daemon highest nobody root sysmax twin twin zoe"),
        names("007 Bob Zack admin alice highest twin twin zoe"),
        names("daemon nobody root sysmax"),
        Show::Ordinary,
        QStringLiteral("twin"),
        {1201, 1200},
        QStringLiteral("user"),
        QStringLiteral("user-system"),
        SystemFixture::Passwd,
        QStringLiteral("models/passwd"),
    };
    static const KindFacts groups{
        "group model",
        &GroupListModel::staticMetaObject,
        "group",
        "Group",
        "GID",
        names("007 Devs Zack admin alice daemon devs highest kelmo-admin nogroup root shared shared staff sysmax twin users"),
        names("007 Devs Zack admin alice daemon devs highest kelmo-admin nogroup root shared shared staff sysmax twin users"),
        names("daemon nogroup root sysmax users"),
        // Every group, system groups included.
        Show::All,
        QStringLiteral("shared"),
        {5001, 5000},
        QStringLiteral("group"),
        QStringLiteral("group-system"),
        SystemFixture::Group,
        QStringLiteral("models/group"),
    };
    return kind == Users ? users : groups;
}

// The values differ from Selected on, so each kind has its own, in the order of Show.
const std::array<UserListModel::Filter, 5> userFilters{UserListModel::All,
                                                       UserListModel::Ordinary,
                                                       UserListModel::System,
                                                       UserListModel::Selected,
                                                       UserListModel::Unselected};
// Show::Selected is 3 and picks the entry at index 3 in either array. Here that entry has the
// value 3, in userFilters the value 4, because Administrators takes the 3 there. Casting a Show
// straight to a filter would thus go wrong for users.
const std::array<GroupListModel::Filter, 5> groupFilters{GroupListModel::All,
                                                         GroupListModel::Ordinary,
                                                         GroupListModel::System,
                                                         GroupListModel::Selected,
                                                         GroupListModel::Unselected};

// Turns a filter back into a Show by its position in the array. A filter that is not in the array,
// such as UserListModel::Administrators, gives 5, for which Show has no word; filterValue() is the
// call for those.
template<typename Filter, std::size_t Count>
Show showOf(const std::array<Filter, Count> &filters, Filter filter)
{
    return Show(std::find(filters.cbegin(), filters.cend(), filter) - filters.cbegin());
}

/// What both record types tell of a row.
struct Record {
    // A copy, so a Record can still be compared after the model has changed. The address below is
    // meant for comparison only and is not followed.
    QString name;
    unsigned int id; ///< the UID or the GID
    // True for the row of a new name, which stands for no record of the database.
    bool isEmpty;
    const void *address; ///< the same for every cell of one record
};

// The getter comes in as a member pointer because it is uid() in one class and gid() in the other,
// and (info->*id)() calls it on the record. A null pointer, the answer for an index without a
// record, becomes an empty optional, so tests can ask for both kinds alike.
template<typename Info>
std::optional<Record> recordOf(const Info *info, unsigned int (Info::*id)() const)
{
    if (!info) {
        return std::nullopt;
    }
    return Record{info->name(), (info->*id)(), info->isEmpty(), info};
}

/**
 * A model of either kind, with Qt's model checks attached, through the calls
 * whose names differ between the kinds.
 */
class ListModel
{
public:
    /// Without check boxes.
    explicit ListModel(ModelKind kind)
    {
        // Each constructor sets exactly one of the two model pointers, and no method changes them
        // later. The other methods rely on this: they test m_users and otherwise use m_groups
        // without a further check.
        if (kind == Users) {
            m_users = std::make_unique<UserListModel>();
        } else {
            m_groups = std::make_unique<GroupListModel>();
        }
        // Has to come after the branch above, since get() has no model to give before it.
        m_tester = attachTester(get());
    }

    /// With check boxes and @p ticked ticked; nothing is locked.
    ListModel(ModelKind kind, const QStringList &ticked)
    {
        if (kind == Users) {
            // GroupInfo() and QString() stand for no lock. Passing ticks at all, even an empty
            // list, is what gives the model check boxes, so tests write QStringList() when they
            // want boxes with nothing ticked.
            m_users = std::make_unique<UserListModel>(GroupInfo(), ticked);
        } else {
            m_groups = std::make_unique<GroupListModel>(QString(), ticked);
        }
        m_tester = attachTester(get());
    }

    /**
     * With check boxes and @p ticked ticked, locked by the group @p lock:
     * the user model locks the accounts whose primary group it is, the
     * group model the group itself.
     */
    ListModel(ModelKind kind, const QString &lock, const QStringList &ticked)
    {
        if (kind == Users) {
            // The user model takes the group's record and the group model only its name, so the
            // name is looked up here. The fixture databases have to be loaded by then, which
            // init() sees to.
            m_users = std::make_unique<UserListModel>(GroupInfo::getGroup(lock), ticked);
        } else {
            m_groups = std::make_unique<GroupListModel>(lock, ticked);
        }
        m_tester = attachTester(get());
    }

    // The cast gives both branches of the conditional one type, as pointers to the two model
    // classes have none in common without it. The model stays owned by this object.
    QAbstractItemModel *get() const
    {
        return m_users ? static_cast<QAbstractItemModel *>(m_users.get()) : m_groups.get();
    }

    // Splits the calls into two sets: model->rowCount() is the call of QAbstractItemModel itself,
    // while model.filter() with a dot is one of those wrapped here because the names differ
    // between the kinds.
    QAbstractItemModel *operator->() const
    {
        return get();
    }

    QAbstractItemModel &operator*() const
    {
        return *get();
    }

    Show filter() const
    {
        return m_users ? showOf(userFilters, m_users->filter()) : showOf(groupFilters, m_groups->filter());
    }

    void setFilter(Show show)
    {
        if (m_users) {
            // at() checks the index, so a Show without an entry in the array throws instead of
            // reading past its end.
            m_users->setFilter(userFilters.at(std::size_t(show)));
        } else {
            m_groups->setFilter(groupFilters.at(std::size_t(show)));
        }
    }

    /// The filter as its number, for the values Show has no word for.
    int filterValue() const
    {
        return m_users ? int(m_users->filter()) : int(m_groups->filter());
    }

    // Accepts numbers for which the enum has no name, such as 42, so that a test can see how the
    // model treats them.
    void setFilterValue(int value)
    {
        if (m_users) {
            m_users->setFilter(static_cast<UserListModel::Filter>(value));
        } else {
            m_groups->setFilter(static_cast<GroupListModel::Filter>(value));
        }
    }

    bool isEmpty() const
    {
        return m_users ? m_users->isEmpty() : m_groups->isEmpty();
    }

    bool isSelectable() const
    {
        return m_users ? m_users->isSelectable() : m_groups->isSelectable();
    }

    void setSelectable(bool selectable)
    {
        if (m_users) {
            m_users->setSelectable(selectable);
        } else {
            m_groups->setSelectable(selectable);
        }
    }

    QStringList selectedNames() const
    {
        return m_users ? m_users->selectedUserNames() : m_groups->selectedGroupNames();
    }

    void setSelectedNames(const QStringList &names)
    {
        if (m_users) {
            m_users->setSelectedUserNames(names);
        } else {
            m_groups->setSelectedGroupNames(names);
        }
    }

    // Unlike a tick made through setData(), a change made here filters the rows again at once.
    // Indexes fetched before it may then point to another row or to none.
    void setSelectedName(const QString &name, bool selected)
    {
        if (m_users) {
            m_users->setSelectedUserName(name, selected);
        } else {
            m_groups->setSelectedGroupName(name, selected);
        }
    }

    // Looks only among the rows shown: a record hidden by the filter gives an invalid index, just
    // like a name without a record. Of two records with one name the first row is found.
    QModelIndex find(const QString &name) const
    {
        return m_users ? m_users->findUser(name) : m_groups->findGroup(name);
    }

    /// The record of the row of @p index, or none.
    std::optional<Record> record(const QModelIndex &index) const
    {
        return m_users ? recordOf(m_users->user(index), &UserInfo::uid) : recordOf(m_groups->group(index), &GroupInfo::gid);
    }

    // Returns the cell that shows the new name. There is one such row at most; a second call puts
    // its text into the same row.
    QModelIndex setNewName(const QString &name)
    {
        return m_users ? m_users->setNewUserName(name) : m_groups->setNewGroupName(name);
    }

    // Refreshes the records of one name in place. The rows are not filtered again and no signal is
    // expected, so a record whose id now fits another filter stays where it is.
    void reloadRecord(const QString &name)
    {
        if (m_users) {
            m_users->reloadUser(name);
        } else {
            m_groups->reloadGroup(name);
        }
    }

    // Reads the whole database again. Filter, ticks and check boxes survive this, the new-name row
    // does not, and records taken out with removeRows() come back.
    void reload()
    {
        if (m_users) {
            m_users->reload();
        } else {
            m_groups->reload();
        }
    }

    // Filters the records the model already holds, without reading the database. Removed records
    // therefore stay away, and the new-name row goes.
    void applyFilter()
    {
        if (m_users) {
            m_users->applyFilter();
        } else {
            m_groups->applyFilter();
        }
    }

private:
    std::unique_ptr<UserListModel> m_users;
    std::unique_ptr<GroupListModel> m_groups;
    // Last, so that it goes before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

using Operation = std::function<void(ListModel &)>;

/// Starts a row named "user model: what" or "group model: what", its kind filled in.
QTestData &newRow(ModelKind kind, const QByteArray &what)
{
    // addRow() formats the name in the manner of printf. The kind is streamed here as the first
    // value, so each table built with newRow() has to declare its kind column before the others.
    return QTest::addRow("%s: %s", facts(kind).name, what.constData()) << kind;
}

/// The kind column, and a row for each kind named after it.
void addKindRows()
{
    QTest::addColumn<ModelKind>("kind");
    for (const ModelKind kind : kinds) {
        QTest::newRow(facts(kind).name) << kind;
    }
}

/// @p rows without those named in @p spaceSeparated.
QStringList without(QStringList rows, const char *spaceSeparated)
{
    // removeAll() drops every row of a name, so naming twin once would take out both of its rows.
    for (const QString &name : names(spaceSeparated)) {
        rows.removeAll(name);
    }
    return rows;
}

/// @p rows without the @p count rows from @p row on.
QStringList withoutRows(QStringList rows, int row, int count)
{
    // erase() does not check its range, so row and count must lie inside the list; removeRows()
    // calls this only where it expects the model to accept them. Row 1 with count 2 takes out the
    // entries 1 and 2.
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    return rows;
}

/// The names of @p wanted that are among @p rows, in the order of @p wanted.
QStringList among(const QStringList &wanted, const QStringList &rows)
{
    QStringList found;
    // With the first and the last row ticked and the last one removed, only the first name is left
    // over, which is what selectedNames() should then report.
    std::copy_if(wanted.cbegin(), wanted.cend(), std::back_inserter(found), [&rows](const QString &name) {
        return rows.contains(name);
    });
    return found;
}

QByteArray fixtureDatabase(ModelKind kind)
{
    return testData(facts(kind).databaseFixture);
}

bool writeDatabase(ModelKind kind, const QByteArray &content)
{
    return SystemFixture::write(facts(kind).database, content);
}

/// @p database with @p replacement in place of @p start, where a line starts with it.
QByteArray withLineStart(QByteArray database, const QByteArray &start, const QByteArray &replacement)
{
    // The newline ties the match to the start of a line, so the text is not found in the middle of
    // a longer name. It also means that the line has to come after the first one of the database.
    const QByteArray line = '\n' + start;
    // Without a match the database would stay as it is and the test would go on with the change it
    // depends on missing, so the program is ended instead.
    if (!database.contains(line)) {
        qFatal("no line starting with %s in the fixture", start.constData());
    }
    const QByteArray replacementLine = '\n' + replacement;
    return database.replace(line, replacementLine);
}

/// @p database without the line of the record @p name.
QByteArray withoutRecord(QByteArray database, const QByteArray &name)
{
    // The colon closes the name: "Zack" is not mistaken for a longer name that begins with it.
    const int start = database.indexOf(QByteArray('\n' + name + ':'));
    if (start < 0) {
        qFatal("no record %s in the fixture", name.constData());
    }
    // Cuts from the newline before the record up to the one after it, which stays and keeps the
    // neighbouring lines apart. With the record's newline at 10 and the next at 40, the call is
    // remove(10, 30).
    return database.remove(start, database.indexOf('\n', start + 1) - start);
}

/// A line of the kind's database for a record named @p name.
QByteArray recordLine(ModelKind kind, const QByteArray &name, unsigned int id)
{
    const QByteArray idText = QByteArray::number(id);
    // A passwd line has seven fields, here with GID 100 and an empty comment, and a group line has
    // four, here without members. An empty name is accepted too and gives a line that begins with
    // a colon, which namelessEntryIsNoRecord() makes use of.
    if (kind == Users) {
        return name + ":x:" + idText + ":100::/home/" + name + ":/bin/sh\n";
    }
    return name + ":x:" + idText + ":\n";
}
}

// Test data travels in QVariants, which need these types made known to the meta-type system. The
// macro has to stand at global scope, hence after the end of the namespace.
Q_DECLARE_METATYPE(ModelKind)
Q_DECLARE_METATYPE(Show)
Q_DECLARE_METATYPE(Operation)

class AccountRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void enumerations_data();
    void enumerations();
    void initialState_data();
    void initialState();
    void tableShape_data();
    void tableShape();
    void filter_data();
    void filter();
    void sameFilterChangesNothing_data();
    void sameFilterChangesNothing();
    void roles_data();
    void roles();
    void idSortsNumerically_data();
    void idSortsNumerically();
    void headers_data();
    void headers();
    void sortKeepsDatabaseOrderOfEqualNames_data();
    void sortKeepsDatabaseOrderOfEqualNames();
    void setSelectable_data();
    void setSelectable();
    void setData_data();
    void setData();
    void setDataIgnoresOtherCells_data();
    void setDataIgnoresOtherCells();
    void setDataWithoutCheckBoxes_data();
    void setDataWithoutCheckBoxes();
    void setDataWithForeignIndex_data();
    void setDataWithForeignIndex();
    void tickingUnderSelectionFilters_data();
    void tickingUnderSelectionFilters();
    void setSelectedName_data();
    void setSelectedName();
    void setSelectedNames_data();
    void setSelectedNames();
    void selectedNames_data();
    void selectedNames();
    void find_data();
    void find();
    void staleIndex_data();
    void staleIndex();
    void newNameRow_data();
    void newNameRow();
    void newNameRowOnEmptyModel_data();
    void newNameRowOnEmptyModel();
    void newNameRowLifetime_data();
    void newNameRowLifetime();
    void removeRows_data();
    void removeRows();
    void removeRowsUnderValidParent_data();
    void removeRowsUnderValidParent();
    void removeNewNameRow_data();
    void removeNewNameRow();
    void removeDuplicatedName_data();
    void removeDuplicatedName();
    void reloadRecord_data();
    void reloadRecord();
    void reload_data();
    void reload();
    void namelessEntryIsNoRecord_data();
    void namelessEntryIsNoRecord();

private:
    // A member, so that the directory exists for as long as the tests run; QTemporaryDir deletes
    // it when it is destroyed.
    QTemporaryDir m_iconThemeDir;
};

void AccountRowsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // These are the four icon names that facts() lists for the two kinds, which roles() expects to
    // find later.
    QVERIFY(setUpModelTests(m_iconThemeDir, names("user user-system group group-system")));
}

void AccountRowsTest::init()
{
    // Qt Test calls init() before each data row, not only before each function, so a row that
    // rewrote a database does not pass its content on to the next.
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void AccountRowsTest::enumerations_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("columns");

    // The selection dialogs put the filters into their combo boxes, and the
    // column count is read off the meta-object. From Selected on, the
    // values of the two filters differ.
    newRow(Users, "Filter and Column") << names("All=0 Ordinary=1 System=2 Administrators=3 Selected=4 Unselected=5")
                                       << names("NameColumn=0 UidColumn=1 SystemColumn=2");
    newRow(Groups, "Filter and Column") << names("All=0 Ordinary=1 System=2 Selected=3 Unselected=4") << names("NameColumn=0 GidColumn=1 SystemColumn=2");
}

void AccountRowsTest::enumerations()
{
    QFETCH(ModelKind, kind);
    QFETCH(QStringList, filters);
    QFETCH(QStringList, columns);

    const QMetaObject &metaObject = *facts(kind).metaObject;
    // An unknown name gives the index -1, for which enumerator() returns an invalid QMetaEnum. The
    // check that follows catches a renamed enum before its keys are compared.
    const QMetaEnum filter = metaObject.enumerator(metaObject.indexOfEnumerator("Filter"));
    QVERIFY(filter.isValid());
    QCOMPARE(enumKeys(filter), filters);
    const QMetaEnum column = metaObject.enumerator(metaObject.indexOfEnumerator("Column"));
    QVERIFY(column.isValid());
    QCOMPARE(enumKeys(column), columns);
}

void AccountRowsTest::initialState_data()
{
    QTest::addColumn<ModelKind>("kind");
    // Made with the lock "staff" and check boxes, or plain.
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("lockedNames");

    newRow(Users, "plain") << false << QStringList() << QStringList() << QStringList();
    // Bob and zoe have "staff" as primary group; alice is only listed in it.
    newRow(Users, "for a group") << true << names("alice") << names("alice") << names("Bob zoe");
    newRow(Groups, "plain") << false << QStringList() << QStringList() << QStringList();
    // The locked group leads the selected names.
    newRow(Groups, "with a locked group") << true << names("alice staff") << names("staff alice") << names("staff");
}

void AccountRowsTest::initialState()
{
    QFETCH(ModelKind, kind);
    QFETCH(bool, locked);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, lockedNames);

    const ListModel model = locked ? ListModel(kind, QStringLiteral("staff"), ticked) : ListModel(kind);

    QCOMPARE(model.filter(), facts(kind).initialFilter);
    // In this table a lock and check boxes come together, so locked is also the expected answer
    // here.
    QCOMPARE(model.isSelectable(), locked);
    QVERIFY(!model.isEmpty());
    QCOMPARE(columnTexts(*model), facts(kind).initialRows);
    QCOMPARE(model.selectedNames(), selected);
    QCOMPARE(lockedRows(*model), lockedNames);
    // alice is ticked in both locked cases. Without check boxes the state has to be an invalid
    // QVariant and not Unchecked, as views draw a box for the latter.
    QCOMPARE(checkState(*model, QStringLiteral("alice")), locked ? QVariant(int(Qt::Checked)) : QVariant());
}

void AccountRowsTest::tableShape_data()
{
    addKindRows();
}

void AccountRowsTest::tableShape()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind);

    QCOMPARE(model->columnCount(), 3);
    // Upper case before lower case, digits before both: QString order, no locale.
    QCOMPARE(columnTexts(*model), facts(kind).initialRows);
    // A table has no children: under a valid parent there are no rows or
    // columns, which Qt's model checks insist on.
    const QModelIndex cell = model->index(0, 0);
    QVERIFY(cell.isValid());
    QCOMPARE(model->rowCount(cell), 0);
    QCOMPARE(model->columnCount(cell), 0);
    QVERIFY(!model->hasChildren(cell));
    // Column 3 is the first one past the end, and index() has to refuse it rather than make up a
    // cell.
    QVERIFY(!model->index(0, 3).isValid());
}

void AccountRowsTest::filter_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<QStringList>("ticked");
    // A value of the kind's filter, or one out of its range.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("rows");

    const QStringList users = facts(Users).allRows;
    // ghost has no record. It is ticked along to show that such a name adds no row under Selected
    // and takes none away under Unselected.
    const QStringList tickedUsers = names("Bob root ghost");
    newRow(Users, "All") << tickedUsers << int(UserListModel::All) << users;
    newRow(Users, "Ordinary") << tickedUsers << int(UserListModel::Ordinary) << facts(Users).initialRows;
    newRow(Users, "System: UID 0 to 999 and 65534") << tickedUsers << int(UserListModel::System) << facts(Users).systemRows;
    newRow(Users, "Administrators") << tickedUsers << int(UserListModel::Administrators) << names("admin root");
    // root is hidden under the filter a new user model starts with, so Selected has to search all
    // records and not only the rows shown before.
    newRow(Users, "Selected: ticked accounts, hidden or not") << tickedUsers << int(UserListModel::Selected) << names("Bob root");
    newRow(Users, "Unselected") << tickedUsers << int(UserListModel::Unselected) << without(users, "Bob root");
    // The number itself is kept, as filterValue() must give it back, while the rows are those of
    // All.
    newRow(Users, "out of range shows all") << tickedUsers << 42 << users;

    const QStringList groups = facts(Groups).allRows;
    const QStringList tickedGroups = names("Devs root ghost");
    newRow(Groups, "All") << tickedGroups << int(GroupListModel::All) << groups;
    // Compared with All, the five groups daemon, nogroup, root, sysmax and users are missing.
    newRow(Groups, "Ordinary") << tickedGroups << int(GroupListModel::Ordinary)
                               << names("007 Devs Zack admin alice devs highest kelmo-admin shared shared staff twin");
    newRow(Groups, "System: GID 0 to 999 and 65534") << tickedGroups << int(GroupListModel::System) << facts(Groups).systemRows;
    newRow(Groups, "Selected") << tickedGroups << int(GroupListModel::Selected) << names("Devs root");
    // For users the same number means Administrators, so a number saved for one model must not be
    // handed to the other.
    newRow(Groups, "3 is Selected, not administrators") << tickedGroups << 3 << names("Devs root");
    newRow(Groups, "Unselected") << tickedGroups << int(GroupListModel::Unselected) << without(groups, "Devs root");
    newRow(Groups, "5 is out of range and shows all") << tickedGroups << 5 << groups;
}

void AccountRowsTest::filter()
{
    QFETCH(ModelKind, kind);
    QFETCH(QStringList, ticked);
    QFETCH(int, filter);
    QFETCH(QStringList, rows);

    ListModel model(kind, ticked);
    const int initialFilter = model.filterValue();
    // The spies record only what is emitted while they exist, so they are attached between
    // building the model and the step under test.
    ModelSignals spies(model.get());

    model.setFilterValue(filter);
    QCOMPARE(model.filterValue(), filter);
    QCOMPARE(columnTexts(*model), rows);
    // The filter the model starts with is no change.
    QCOMPARE(spies.resets.count(), filter == initialFilter ? 0 : 1);
    // total() covers the other signals too, so this equality rules out rows inserted or cells
    // changed beside the reset.
    QCOMPARE(spies.total(), spies.resets.count());
    QCOMPARE(model.isEmpty(), rows.isEmpty());
}

void AccountRowsTest::sameFilterChangesNothing_data()
{
    addKindRows();
}

void AccountRowsTest::sameFilterChangesNothing()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind);
    ModelSignals spies(model.get());

    // This is Ordinary for users and All for groups, in each case the filter the model already
    // has.
    model.setFilter(facts(kind).initialFilter);
    QCOMPARE(spies.total(), 0);
    model.setFilter(Show::System);
    QCOMPARE(spies.resets.count(), 1);
    // Without this the reset of the real change would be counted again in the next check.
    spies.clear();
    model.setFilter(Show::System);
    QCOMPARE(spies.total(), 0);
    QCOMPARE(columnTexts(*model), facts(kind).systemRows);
}

void AccountRowsTest::roles_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned int>("id");
    QTest::addColumn<bool>("system");

    // The ids stand on both sides of each limit: 999 is a system id and 1000 is not, 65534 is one
    // and 65535 is not.
    newRow(Users, "UID 0") << QStringLiteral("root") << 0u << true;
    newRow(Users, "UID 999") << QStringLiteral("sysmax") << 999u << true;
    newRow(Users, "UID 1000") << QStringLiteral("alice") << 1000u << false;
    newRow(Users, "UID 65534") << QStringLiteral("nobody") << 65534u << true;
    newRow(Users, "UID 65535") << QStringLiteral("highest") << 65535u << false;
    newRow(Groups, "GID 0") << QStringLiteral("root") << 0u << true;
    newRow(Groups, "GID 100") << QStringLiteral("users") << 100u << true;
    newRow(Groups, "GID 999") << QStringLiteral("sysmax") << 999u << true;
    newRow(Groups, "GID 1000") << QStringLiteral("alice") << 1000u << false;
    newRow(Groups, "GID 65534") << QStringLiteral("nogroup") << 65534u << true;
    newRow(Groups, "GID 65535") << QStringLiteral("highest") << 65535u << false;
}

void AccountRowsTest::roles()
{
    QFETCH(ModelKind, kind);
    QFETCH(QString, name);
    QFETCH(unsigned int, id);
    QFETCH(bool, system);

    ListModel model(kind);
    // Under Ordinary the user model hides root, sysmax and nobody, and there would be no cell to
    // look at.
    model.setFilter(Show::All);
    const QModelIndex nameIndex = nameCell(*model, name);
    QVERIFY(nameIndex.isValid());
    // The name, UID or GID, and system columns of both models.
    const QModelIndex idIndex = nameIndex.siblingAtColumn(1);
    const QModelIndex systemIndex = nameIndex.siblingAtColumn(2);

    QCOMPARE(nameIndex.data(Qt::DisplayRole), QVariant(name));
    const QVariant decoration = nameIndex.data(Qt::DecorationRole);
    QCOMPARE(decoration.userType(), qMetaTypeId<QIcon>());
    // The name tells which of the two icons was chosen; the isNull() check after it tells that
    // there is an icon behind the name.
    QCOMPARE(decoration.value<QIcon>().name(), system ? facts(kind).systemIcon : facts(kind).icon);
    QVERIFY(!decoration.value<QIcon>().isNull());
    // No check box while the model is not selectable.
    QVERIFY(!nameIndex.data(Qt::CheckStateRole).isValid());

    // Unsigned, so that a sorting proxy compares numbers.
    const QVariant idValue = idIndex.data(Qt::DisplayRole);
    QCOMPARE(idValue.userType(), int(QMetaType::UInt));
    QCOMPARE(idValue.toUInt(), id);

    QCOMPARE(systemIndex.data(Qt::DisplayRole), QVariant(system ? QStringLiteral("Yes") : QStringLiteral("No")));

    for (const QModelIndex &cell : {nameIndex, idIndex, systemIndex}) {
        // An invalid QVariant for these roles leaves font, alignment and tool tip to the view.
        // EditRole belongs here because the cells offer no text for editing.
        for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::FontRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
            QVERIFY2(!cell.data(role).isValid(), qPrintable(QStringLiteral("column %1, role %2").arg(cell.column()).arg(role)));
        }
    }
    QVERIFY(!idIndex.data(Qt::DecorationRole).isValid());
    QVERIFY(!systemIndex.data(Qt::CheckStateRole).isValid());
}

void AccountRowsTest::idSortsNumerically_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<QStringList>("ids");

    // One id for each row under All, 13 for users and 17 for groups, so a row lost or doubled in
    // the proxy is noticed as well.
    newRow(Users, "UID") << names("0 1 999 1000 1001 1002 1003 1007 1100 1200 1201 65534 65535");
    newRow(Groups, "GID") << names("0 1 100 999 1000 1003 1007 1100 1200 2000 3000 3001 4000 5000 5001 65534 65535");
}

void AccountRowsTest::idSortsNumerically()
{
    QFETCH(ModelKind, kind);
    QFETCH(QStringList, ids);

    ListModel model(kind);
    model.setFilter(Show::All);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    // Kept in a variable so that it lives to the end of the test and watches the sort below.
    const auto proxyTester = attachTester(&proxy);

    // Column 1 holds the ids. The proxy compares DisplayRole values by default, and since both are
    // unsigned integers it compares them as numbers.
    proxy.sort(1);
    // As text, 999 would sort after 65535.
    QCOMPARE(columnTexts(proxy, 1), ids);
}

void AccountRowsTest::headers_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<int>("section");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("header");

    newRow(Users, "name") << 0 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Name"));
    newRow(Users, "UID") << 1 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("UID"));
    newRow(Users, "system") << 2 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    newRow(Users, "orientation is not consulted") << 1 << Qt::Vertical << int(Qt::DisplayRole) << QVariant(QStringLiteral("UID"));
    newRow(Users, "other section: base class, section + 1") << 3 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(4);
    newRow(Users, "other role: base class") << 0 << Qt::Horizontal << int(Qt::ToolTipRole) << QVariant();
    newRow(Groups, "name") << 0 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Name"));
    newRow(Groups, "GID") << 1 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("GID"));
    newRow(Groups, "system") << 2 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    newRow(Groups, "orientation is not consulted") << 2 << Qt::Vertical << int(Qt::DisplayRole) << QVariant(QStringLiteral("System"));
    newRow(Groups, "other section: base class, section + 1") << 5 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(6);
    newRow(Groups, "other role: base class") << 1 << Qt::Horizontal << int(Qt::DecorationRole) << QVariant();
}

void AccountRowsTest::headers()
{
    QFETCH(ModelKind, kind);
    QFETCH(int, section);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, header);

    const ListModel model(kind);
    QCOMPARE(model->headerData(section, orientation, role), header);
}

void AccountRowsTest::sortKeepsDatabaseOrderOfEqualNames_data()
{
    addKindRows();
}

void AccountRowsTest::sortKeepsDatabaseOrderOfEqualNames()
{
    QFETCH(ModelKind, kind);
    const KindFacts &kindFacts = facts(kind);
    ListModel model(kind);
    model.setFilter(Show::All);

    const int first = rowOf(*model, kindFacts.duplicatedName);
    QVERIFY(first >= 0);
    // The fixture lists the higher id first.
    QCOMPARE(model.record(model->index(first, 0))->id, kindFacts.duplicateIds.at(0));
    // Sorting by name puts equal names next to each other, so the second record is one row
    // further. Its name is checked before its id, in case another record follows instead.
    const std::optional<Record> second = model.record(model->index(first + 1, 0));
    QCOMPARE(second->name, kindFacts.duplicatedName);
    QCOMPARE(second->id, kindFacts.duplicateIds.at(1));
}

void AccountRowsTest::setSelectable_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<bool>("shownFirst");

    for (const ModelKind kind : kinds) {
        newRow(kind, "check boxes shown first") << true;
        newRow(kind, "check boxes hidden first") << false;
    }
}

void AccountRowsTest::setSelectable()
{
    QFETCH(ModelKind, kind);
    QFETCH(bool, shownFirst);

    // Both starts end with alice ticked. In the first she is ticked by the constructor, so the
    // next call changes nothing; in the second that call ticks her while the boxes are hidden.
    ListModel model = shownFirst ? ListModel(kind, names("alice")) : ListModel(kind);
    model.setSelectedName(QStringLiteral("alice"), true);
    ModelSignals spies(model.get());
    // Used again after each reset below, which works because setSelectable() leaves the rows and
    // their order as they are.
    const QModelIndex alice = nameCell(*model, QStringLiteral("alice"));

    // Sets the value the model already has, so no signal may follow.
    model.setSelectable(shownFirst);
    QCOMPARE(spies.total(), 0);
    QCOMPARE(model.isSelectable(), shownFirst);

    // Each change is a reset; the ticks are kept while the boxes are hidden.
    for (const bool selectable : {!shownFirst, shownFirst}) {
        spies.clear();
        model.setSelectable(selectable);
        QCOMPARE(spies.resets.count(), 1);
        QCOMPARE(spies.total(), 1);
        QCOMPARE(model.isSelectable(), selectable);
        QCOMPARE(model->flags(alice), selectable ? checkableNameFlags : nameFlags);
        QCOMPARE(alice.data(Qt::CheckStateRole), selectable ? QVariant(int(Qt::Checked)) : QVariant());
        // Zack is not ticked, which tells the two cases apart: with boxes shown the state is
        // Unchecked, with boxes hidden there is no state at all.
        QCOMPARE(checkState(*model, QStringLiteral("Zack")), selectable ? QVariant(int(Qt::Unchecked)) : QVariant());
        // The box is in the name column only.
        QVERIFY(!alice.siblingAtColumn(1).data(Qt::CheckStateRole).isValid());
        QVERIFY(!alice.siblingAtColumn(2).data(Qt::CheckStateRole).isValid());
        QCOMPARE(model.selectedNames(), names("alice"));
    }
}

void AccountRowsTest::setData_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("tickedAfter");

    for (const ModelKind kind : kinds) {
        newRow(kind, "Checked ticks") << false << QVariant(int(Qt::Checked)) << true;
        newRow(kind, "Checked on a ticked row") << true << QVariant(int(Qt::Checked)) << true;
        newRow(kind, "Unchecked unticks") << true << QVariant(int(Qt::Unchecked)) << false;
        // Only Checked ticks a row. The half-ticked state has no meaning for a name and counts as
        // not ticked.
        newRow(kind, "PartiallyChecked unticks") << true << QVariant(int(Qt::PartiallyChecked)) << false;
        // The value is converted to an integer, and 2 is the number of Qt::Checked.
        newRow(kind, "text converted to 2 ticks") << false << QVariant(QStringLiteral("2")) << true;
        // An invalid QVariant converts to 0, the number of Qt::Unchecked.
        newRow(kind, "invalid value unticks") << true << QVariant() << false;
    }
}

void AccountRowsTest::setData()
{
    QFETCH(ModelKind, kind);
    QFETCH(bool, ticked);
    QFETCH(QVariant, value);
    QFETCH(bool, tickedAfter);

    ListModel model(kind, ticked ? names("alice") : QStringList());
    ModelSignals spies(model.get());
    const QModelIndex alice = nameCell(*model, QStringLiteral("alice"));

    // True even where the row already had that state, and the signal counted below is expected in
    // that case too.
    QVERIFY(model->setData(alice, value, Qt::CheckStateRole));
    QCOMPARE(alice.data(Qt::CheckStateRole), QVariant(int(tickedAfter ? Qt::Checked : Qt::Unchecked)));
    QCOMPARE(model.selectedNames(), tickedAfter ? names("alice") : QStringList());

    // One cell, the check state only, and no re-filtering.
    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    const QList<QVariant> arguments = spies.changed.first();
    // dataChanged carries the top left cell, the bottom right cell and the roles. Both corners are
    // the same, as a tick changes one cell.
    QCOMPARE(arguments.at(0).toModelIndex(), alice);
    QCOMPARE(arguments.at(1).toModelIndex(), alice);
    QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int>{Qt::CheckStateRole});
}

void AccountRowsTest::setDataIgnoresOtherCells_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");

    for (const ModelKind kind : kinds) {
        newRow(kind, facts(kind).idHeader + " column") << 1 << int(Qt::CheckStateRole);
        newRow(kind, "system column") << 2 << int(Qt::CheckStateRole);
        newRow(kind, "edit role") << 0 << int(Qt::EditRole);
        newRow(kind, "display role") << 0 << int(Qt::DisplayRole);
        // The column -1 is a mark for the test, which then passes a default QModelIndex instead of
        // asking the model for a cell.
        newRow(kind, "invalid index") << -1 << int(Qt::CheckStateRole);
    }
}

void AccountRowsTest::setDataIgnoresOtherCells()
{
    QFETCH(ModelKind, kind);
    QFETCH(int, column);
    QFETCH(int, role);

    ListModel model(kind, QStringList());
    ModelSignals spies(model.get());
    const QModelIndex cell = column < 0 ? QModelIndex() : model->index(rowOf(*model, QStringLiteral("alice")), column);

    QVERIFY(!model->setData(cell, int(Qt::Checked), role));
    QCOMPARE(spies.total(), 0);
    QVERIFY(model.selectedNames().isEmpty());
    QCOMPARE(columnTexts(*model), facts(kind).initialRows);
}

void AccountRowsTest::setDataWithoutCheckBoxes_data()
{
    addKindRows();
}

void AccountRowsTest::setDataWithoutCheckBoxes()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind);
    const QModelIndex alice = nameCell(*model, QStringLiteral("alice"));

    // The flags keep views from ticking; the model itself still takes it.
    QVERIFY(model->setData(alice, int(Qt::Checked), Qt::CheckStateRole));
    // With the boxes hidden the cell gives no state to read, so the tick can be seen only through
    // selectedNames().
    QVERIFY(!alice.data(Qt::CheckStateRole).isValid());
    QCOMPARE(model.selectedNames(), names("alice"));
}

void AccountRowsTest::setDataWithForeignIndex_data()
{
    addKindRows();
}

void AccountRowsTest::setDataWithForeignIndex()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind, QStringList());
    // Has as many rows as the model under test, so its index for alice's row is valid. One column
    // is enough, since only the first is used.
    QStandardItemModel other(model->rowCount(), 1);
    const int aliceRow = rowOf(*model, QStringLiteral("alice"));
    ModelSignals spies(model.get());

    // Only the row number counts, but what views and proxies hear of must
    // be a cell of this model.
    QVERIFY(model->setData(other.index(aliceRow, 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model.selectedNames(), names("alice"));
    QCOMPARE(spies.total(), 1);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), model->index(aliceRow, 0));
    QCOMPARE(spies.changed.first().at(1).toModelIndex(), model->index(aliceRow, 0));
}

void AccountRowsTest::tickingUnderSelectionFilters_data()
{
    addKindRows();
}

void AccountRowsTest::tickingUnderSelectionFilters()
{
    QFETCH(ModelKind, kind);
    const QStringList allRows = facts(kind).allRows;
    ListModel model(kind, names("alice Zack"));
    model.setFilter(Show::Selected);
    // The upper-case Z sorts before the lower-case a, so alice is row 1, the one unticked next.
    QCOMPARE(columnTexts(*model), names("Zack alice"));
    ModelSignals spies(model.get());

    // A tick through the view leaves the row where it is...
    QVERIFY(model->setData(model->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(*model), names("Zack alice"));
    QCOMPARE(spies.resets.count(), 0);

    // ...the selection operations filter again at once.
    model.setSelectedName(QStringLiteral("Zack"), false);
    QCOMPARE(spies.resets.count(), 1);
    // Only Zack was named in the call, but alice was unticked before and is filtered out along
    // with him, so no row is left.
    QVERIFY(columnTexts(*model).isEmpty());
    QVERIFY(model.isEmpty());

    model.setFilter(Show::Unselected);
    // Both names are unticked by now, so no record is left out.
    QCOMPARE(columnTexts(*model), allRows);
    QVERIFY(model->setData(nameCell(*model, QStringLiteral("Zack")), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(columnTexts(*model), allRows);
    // Zack was ticked through setData() and stayed visible; only this explicit call takes him out
    // of the unselected rows.
    model.applyFilter();
    QCOMPARE(columnTexts(*model), without(allRows, "Zack"));
    model.setSelectedName(QStringLiteral("alice"), true);
    QCOMPARE(columnTexts(*model), without(allRows, "Zack alice"));
}

void AccountRowsTest::setSelectedName_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("selectedAfter");

    for (const ModelKind kind : kinds) {
        const QByteArray noun = facts(kind).noun;
        newRow(kind, "tick a ticked name") << QStringLiteral("alice") << true << false << names("alice");
        newRow(kind, "untick a name that is not ticked") << QStringLiteral("Zack") << false << false << names("alice");
        newRow(kind, "untick a name without " + noun) << QStringLiteral("ghost") << false << false << names("alice");
        // Zack leads the result although he was ticked later: the names come in the order of the
        // sorted records.
        newRow(kind, "tick another name") << QStringLiteral("Zack") << true << true << names("Zack alice");
        newRow(kind, "untick a ticked name") << QStringLiteral("alice") << false << true << QStringList();
        // The set of ticked names changes, hence the reset, yet ghost is not reported because it
        // has no record.
        newRow(kind, "tick a name without " + noun) << QStringLiteral("ghost") << true << true << names("alice");
    }
}

void AccountRowsTest::setSelectedName()
{
    QFETCH(ModelKind, kind);
    QFETCH(QString, name);
    QFETCH(bool, selected);
    QFETCH(bool, reset);
    QFETCH(QStringList, selectedAfter);

    ListModel model(kind, names("alice"));
    ModelSignals spies(model.get());

    model.setSelectedName(name, selected);
    QCOMPARE(spies.resets.count(), reset ? 1 : 0);
    QCOMPARE(spies.total(), spies.resets.count());
    QCOMPARE(model.selectedNames(), selectedAfter);
}

void AccountRowsTest::setSelectedNames_data()
{
    addKindRows();
}

void AccountRowsTest::setSelectedNames()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind, names("alice Zack"));
    ModelSignals spies(model.get());

    // A replacement, not a merge; duplicates collapse.
    model.setSelectedNames(names("root admin root"));
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(model.selectedNames(), names("admin root"));
    QCOMPARE(checkState(*model, QStringLiteral("alice")), QVariant(int(Qt::Unchecked)));

    // Always a reset, even when nothing changed.
    model.setSelectedNames(names("admin root"));
    // The spies are not cleared between the two calls, so this is the reset from before and one
    // more.
    QCOMPARE(spies.resets.count(), 2);
    QCOMPARE(spies.total(), 2);

    model.setSelectedNames(QStringList());
    QVERIFY(model.selectedNames().isEmpty());
}

void AccountRowsTest::selectedNames_data()
{
    addKindRows();
}

void AccountRowsTest::selectedNames()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind, names("Zack ghost root Alice alice"));

    // Name order, hidden records included, names without a record left out;
    // names compare exactly.
    QCOMPARE(model.selectedNames(), names("Zack alice root"));

    // Now root is the only one of the three on show, and the answer has to stay the same.
    model.setFilter(Show::System);
    QCOMPARE(model.selectedNames(), names("Zack alice root"));
}

void AccountRowsTest::find_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<Show>("show");
    QTest::addColumn<QString>("name");
    // -1 for no row.
    QTest::addColumn<int>("id");

    for (const ModelKind kind : kinds) {
        const KindFacts &kindFacts = facts(kind);
        newRow(kind, "exact name") << Show::Ordinary << QStringLiteral("alice") << 1000;
        newRow(kind, "other case") << Show::All << QStringLiteral("Alice") << -1;
        newRow(kind, "name without " + kindFacts.noun) << Show::All << QStringLiteral("ghost") << -1;
        newRow(kind, "hidden by the filter") << Show::Ordinary << QStringLiteral("root") << -1;
        newRow(kind, "shown by the filter") << Show::All << QStringLiteral("root") << 0;
        // The first in database order, 1201 for users and 5001 for groups, not the one with the
        // lower id.
        newRow(kind, "duplicated name: the first") << Show::All << kindFacts.duplicatedName << int(kindFacts.duplicateIds.at(0));
    }
    // devs and Devs are two groups, with 3001 and 3000, so a search that ignored case could return
    // the wrong one.
    newRow(Groups, "lower case of a pair") << Show::All << QStringLiteral("devs") << 3001;
    newRow(Groups, "upper case of a pair") << Show::All << QStringLiteral("Devs") << 3000;
    newRow(Groups, "neither case of a pair") << Show::All << QStringLiteral("DEVS") << -1;
    newRow(Groups, "shown under Ordinary") << Show::Ordinary << QStringLiteral("staff") << 2000;
}

void AccountRowsTest::find()
{
    QFETCH(ModelKind, kind);
    QFETCH(Show, show);
    QFETCH(QString, name);
    QFETCH(int, id);

    ListModel model(kind);
    model.setFilter(show);
    QVERIFY(!model.record(QModelIndex()));

    const QModelIndex found = model.find(name);
    if (id < 0) {
        QVERIFY(!found.isValid());
        return;
    }
    QCOMPARE(found, nameCell(*model, name));
    const std::optional<Record> record = model.record(found);
    QCOMPARE(record->name, name);
    QCOMPARE(record->id, static_cast<unsigned int>(id));
    // Every cell of the row is the same record.
    for (int column = 1; column < model->columnCount(); ++column) {
        // Compares addresses and not contents, so the columns have to lead to the very same record
        // and not to equal copies.
        QCOMPARE(model.record(found.siblingAtColumn(column))->address, record->address);
    }
}

void AccountRowsTest::staleIndex_data()
{
    addKindRows();
}

void AccountRowsTest::staleIndex()
{
    QFETCH(ModelKind, kind);
    const QString lastName = facts(kind).allRows.constLast();
    // The last record is the only one ticked. Under Selected it moves to row 0, and its old index
    // points far beyond the single row left.
    ListModel model(kind, QStringList{lastName});
    model.setFilter(Show::All);
    const QModelIndex stale = model->index(model->rowCount() - 1, 0);
    QCOMPARE(stale.data().toString(), lastName);

    model.setFilter(Show::Selected);
    // The old row is 12 for users and 16 for groups, while the model now has one row. The calls
    // below must compare the row with the current count before they look up a record.
    QVERIFY(stale.row() >= model->rowCount());
    QVERIFY(!model->data(stale).isValid());
    QVERIFY(!model->data(stale, Qt::CheckStateRole).isValid());
    QCOMPARE(model->flags(stale), Qt::ItemFlags());
    QVERIFY(!model.record(stale));
    // Has to be refused although the index still names this model: its row no longer leads to a
    // record, so the tick must stay.
    QVERIFY(!model->setData(stale, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model.selectedNames(), QStringList{lastName});
}

void AccountRowsTest::newNameRow_data()
{
    addKindRows();
}

void AccountRowsTest::newNameRow()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind, names("alice"));
    const int rows = model->rowCount();
    ModelSignals spies(model.get());

    const QModelIndex newNameIndex = model.setNewName(QStringLiteral("newbie"));
    // The new row goes after the sorted ones, whatever its name. A user model showing 9 rows gets
    // it as row 9, a group model showing 17 as row 17.
    QCOMPARE(newNameIndex, model->index(rows, 0));
    QCOMPARE(model->rowCount(), rows + 1);
    QCOMPARE(spies.inserted.count(), 1);
    // rowsInserted carries the parent, the first row and the last row. The parent is invalid for a
    // table, and for a single row first and last are equal.
    QCOMPARE(spies.inserted.first().at(0).toModelIndex(), QModelIndex());
    QCOMPARE(spies.inserted.first().at(1).toInt(), rows);
    QCOMPARE(spies.inserted.first().at(2).toInt(), rows);
    // The text is announced on its own, so there are two signals: one for the row and one for its
    // name cell.
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), newNameIndex);
    QCOMPARE(spies.changed.first().at(1).toModelIndex(), newNameIndex);
    QCOMPARE(spies.changed.first().at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    QCOMPARE(spies.total(), 2);

    // The rest of the row is the empty record's: id 0, so a system record.
    QCOMPARE(newNameIndex.data().toString(), QStringLiteral("newbie"));
    QCOMPARE(model->index(rows, 1).data(), QVariant(0u));
    QCOMPARE(model->index(rows, 2).data().toString(), QStringLiteral("Yes"));
    QCOMPARE(newNameIndex.data(Qt::DecorationRole).value<QIcon>().name(), facts(kind).systemIcon);
    QCOMPARE(newNameIndex.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QVERIFY(model.record(newNameIndex)->isEmpty);

    // Again: no second row, the new text in the same one.
    spies.clear();
    QCOMPARE(model.setNewName(QStringLiteral("other")), newNameIndex);
    QCOMPARE(model->rowCount(), rows + 1);
    QCOMPARE(newNameIndex.data().toString(), QStringLiteral("other"));
    QCOMPARE(spies.inserted.count(), 0);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.first().at(0).toModelIndex(), newNameIndex);
    QCOMPARE(spies.total(), 1);

    // Ticking it selects the empty name, which no record has.
    QVERIFY(model->setData(newNameIndex, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(newNameIndex.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(model.selectedNames(), names("alice"));
}

void AccountRowsTest::newNameRowOnEmptyModel_data()
{
    addKindRows();
}

void AccountRowsTest::newNameRowOnEmptyModel()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind, QStringList());
    // Nothing is ticked, so Selected gives a model without rows, in which the new row has to
    // become row 0.
    model.setFilter(Show::Selected);
    QVERIFY(model.isEmpty());
    ModelSignals spies(model.get());

    const QModelIndex newNameIndex = model.setNewName(QStringLiteral("first"));
    QCOMPARE(newNameIndex, model->index(0, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(spies.inserted.first().at(1).toInt(), 0);
    QCOMPARE(spies.inserted.first().at(2).toInt(), 0);
    QVERIFY(!model.isEmpty());
    QCOMPARE(columnTexts(*model), names("first"));
}

void AccountRowsTest::newNameRowLifetime_data()
{
    QTest::addColumn<ModelKind>("kind");
    // Each lambda has a type of its own but a column holds one type, hence the std::function and
    // the explicit Operation around each lambda.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("kept");

    for (const ModelKind kind : kinds) {
        const QByteArray record = facts(kind).recordClass;
        // What filters the rows again drops the new-name row. It survives calls that have no
        // effect, that refresh one record in place, or that only switch the check boxes.
        newRow(kind, "setFilter") << Operation([](ListModel &model) {
            model.setFilter(Show::System);
        }) << false;
        // The model starts with only alice ticked, so ticking Zack is a change, while ticking
        // alice again further down is none.
        newRow(kind, "setSelected" + record + "Name with effect") << Operation([](ListModel &model) {
            model.setSelectedName(QStringLiteral("Zack"), true);
        }) << false;
        newRow(kind, "setSelected" + record + "Names") << Operation([](ListModel &model) {
            model.setSelectedNames(names("alice"));
        }) << false;
        newRow(kind, "applyFilter") << Operation([](ListModel &model) {
            model.applyFilter();
        }) << false;
        newRow(kind, "reload") << Operation([](ListModel &model) {
            model.reload();
        }) << false;
        newRow(kind, "setFilter to the current value") << Operation([](ListModel &model) {
            model.setFilter(model.filter());
        }) << true;
        newRow(kind, "setSelected" + record + "Name without effect") << Operation([](ListModel &model) {
            model.setSelectedName(QStringLiteral("alice"), true);
        }) << true;
        // This does reset the model, but the rows are not filtered again, so a reset alone does
        // not cost the row.
        newRow(kind, "setSelectable") << Operation([](ListModel &model) {
            model.setSelectable(false);
        }) << true;
        newRow(kind, "reload" + record) << Operation([](ListModel &model) {
            model.reloadRecord(QStringLiteral("alice"));
        }) << true;
    }
}

void AccountRowsTest::newNameRowLifetime()
{
    QFETCH(ModelKind, kind);
    QFETCH(Operation, operation);
    QFETCH(bool, kept);

    ListModel model(kind, names("alice"));
    model.setNewName(QStringLiteral("newbie"));

    operation(model);
    const QStringList rows = columnTexts(*model);
    QCOMPARE(rows.contains(QLatin1String("newbie")), kept);
    // The new-name row is the last one if it survived, and its record is the empty one; otherwise
    // the last row belongs to a real record.
    QCOMPARE(model.record(model->index(model->rowCount() - 1, 0))->isEmpty, kept);

    // A dropped row comes back at the end, whatever the filter.
    const QModelIndex newNameIndex = model.setNewName(QStringLiteral("again"));
    // With 10 rows of which the last was kept, the name goes into row 9 again; with 9 rows and
    // none kept, a new row 9 is added.
    QCOMPARE(newNameIndex.row(), kept ? rows.size() - 1 : rows.size());
    QCOMPARE(columnTexts(*model).constLast(), QStringLiteral("again"));
}

void AccountRowsTest::removeRows_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");

    for (const ModelKind kind : kinds) {
        const int rows = facts(kind).allRows.size();
        const int last = rows - 1;
        newRow(kind, "last row") << last << 1 << true;
        newRow(kind, "first two rows") << 0 << 2 << true;
        newRow(kind, "two in the middle") << 1 << 2 << true;
        newRow(kind, "three in the middle") << 4 << 3 << true;
        newRow(kind, "every row") << 0 << rows << true;
        newRow(kind, "past the end") << last << 2 << false;
        newRow(kind, "first row past the end") << rows << 1 << false;
        newRow(kind, "negative row") << -1 << 1 << false;
        // Would cover the rows -1, 0 and 1. The call is refused as a whole and not cut down to the
        // two rows that exist.
        newRow(kind, "negative row reaching into the rows") << -1 << 3 << false;
        // 1 + 2147483647 does not fit into an int, so a range check must not add row and count;
        // comparing count with the number of rows left avoids the sum.
        newRow(kind, "count that overflows") << 1 << std::numeric_limits<int>::max() << false;
        newRow(kind, "count 0") << 3 << 0 << true;
        newRow(kind, "count 0 at the first row") << 0 << 0 << true;
        // The first row past the end is accepted only because nothing is to be removed; with count
        // 1 the same row is refused above.
        newRow(kind, "count 0 at the end") << rows << 0 << true;
        // A count below 1 is taken as nothing to do and reported as success.
        newRow(kind, "negative count") << 3 << -2 << true;
    }
}

void AccountRowsTest::removeRows()
{
    QFETCH(ModelKind, kind);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);

    const QStringList allRows = facts(kind).allRows;
    // The two ends are ticked, so the cases that remove an end row take a ticked name out of the
    // model, and those in the middle leave both.
    const QStringList ticked{allRows.constFirst(), allRows.constLast()};
    ListModel model(kind, ticked);
    model.setFilter(Show::All);
    ModelSignals spies(model.get());

    QCOMPARE(model->removeRows(row, count), result);
    // The result alone is not enough: with count 0 the call succeeds and yet may not emit
    // anything.
    const bool removes = result && count > 0;
    const QStringList rowsAfter = removes ? withoutRows(allRows, row, count) : allRows;
    QCOMPARE(columnTexts(*model), rowsAfter);
    QCOMPARE(spies.removed.count(), removes ? 1 : 0);
    QCOMPARE(spies.total(), spies.removed.count());
    if (removes) {
        const QList<QVariant> arguments = spies.removed.first();
        QCOMPARE(arguments.at(0).toModelIndex(), QModelIndex());
        QCOMPARE(arguments.at(1).toInt(), row);
        // The last row in the signal is inclusive: row 4 with count 3 gives 4 to 6.
        QCOMPARE(arguments.at(2).toInt(), row + count - 1);
    }

    // The records are gone from the model, not only from the rows, so the
    // selection no longer reports their names...
    model.applyFilter();
    QCOMPARE(columnTexts(*model), rowsAfter);
    QCOMPARE(model.selectedNames(), among(ticked, rowsAfter));
    // ...but keeps them, ticked again once a reload finds the records.
    model.reload();
    QCOMPARE(columnTexts(*model), allRows);
    QCOMPARE(model.selectedNames(), ticked);
}

void AccountRowsTest::removeRowsUnderValidParent_data()
{
    addKindRows();
}

void AccountRowsTest::removeRowsUnderValidParent()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind);
    ModelSignals spies(model.get());

    // Cells have no rows below them, so there is nothing to remove there.
    QVERIFY(!model->removeRows(0, 1, model->index(0, 0)));
    QCOMPARE(spies.total(), 0);
    QCOMPARE(columnTexts(*model), facts(kind).initialRows);
}

void AccountRowsTest::removeNewNameRow_data()
{
    addKindRows();
}

void AccountRowsTest::removeNewNameRow()
{
    QFETCH(ModelKind, kind);
    const QStringList initialRows = facts(kind).initialRows;
    ListModel model(kind);
    const QModelIndex newNameIndex = model.setNewName(QStringLiteral("newbie"));
    ModelSignals spies(model.get());

    QVERIFY(model->removeRow(newNameIndex.row()));
    QCOMPARE(spies.removed.count(), 1);
    // The new-name row stood behind all others, so its number equals the count of the rows before
    // it.
    QCOMPARE(spies.removed.first().at(1).toInt(), initialRows.size());
    QCOMPARE(columnTexts(*model), initialRows);
    // If the model still kept the new name behind its rows, filtering again could bring it back.
    model.applyFilter();
    QCOMPARE(columnTexts(*model), initialRows);

    // Nothing is left of it: the next new name needs a row of its own.
    spies.clear();
    QCOMPARE(model.setNewName(QStringLiteral("again")).row(), initialRows.size());
    QCOMPARE(spies.inserted.count(), 1);
}

void AccountRowsTest::removeDuplicatedName_data()
{
    QTest::addColumn<ModelKind>("kind");
    QTest::addColumn<int>("removed");

    for (const ModelKind kind : kinds) {
        // The number is the distance from the first row of the name, so 0 and 1 pick one of two
        // neighbouring rows.
        newRow(kind, "the first row of the name") << 0;
        newRow(kind, "the second row of the name") << 1;
    }
}

void AccountRowsTest::removeDuplicatedName()
{
    QFETCH(ModelKind, kind);
    QFETCH(int, removed);

    const KindFacts &kindFacts = facts(kind);
    const QStringList both{kindFacts.duplicatedName, kindFacts.duplicatedName};
    // One name in the list ticks both records, since ticks are held by name and not by row.
    ListModel model(kind, {kindFacts.duplicatedName});
    model.setFilter(Show::All);
    // Both records of the name are reported.
    QCOMPARE(model.selectedNames(), both);
    const int first = rowOf(*model, kindFacts.duplicatedName);

    QVERIFY(model->removeRow(first + removed));
    // Both records of that name have left the model; the other row stays
    // until the rows are next filtered, still ticked.
    const QModelIndex other = model->index(first, 0);
    QCOMPARE(other.data().toString(), kindFacts.duplicatedName);
    // Taking out the first row leaves the second record and the other way round: for users,
    // removed 0 leaves 1200 and removed 1 leaves 1201.
    QCOMPARE(model.record(other)->id, kindFacts.duplicateIds.at(1 - removed));
    QCOMPARE(other.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    // The row is still there and ticked, but the model holds no record of that name to report.
    QVERIFY(model.selectedNames().isEmpty());

    model.applyFilter();
    QVERIFY(!model.find(kindFacts.duplicatedName).isValid());
    // Two rows less although one was removed: the other had lost its record and goes when the rows
    // are filtered.
    QCOMPARE(model->rowCount(), kindFacts.allRows.size() - 2);

    // Until the next reload finds them again.
    model.reload();
    QCOMPARE(columnTexts(*model), kindFacts.allRows);
    QCOMPARE(model.selectedNames(), both);
}

void AccountRowsTest::reloadRecord_data()
{
    addKindRows();
}

void AccountRowsTest::reloadRecord()
{
    QFETCH(ModelKind, kind);
    ListModel model(kind);
    // Set for both kinds, because a new group model would show root and the check for a hidden
    // record would have nothing to look at.
    model.setFilter(Show::Ordinary);
    // The new ids are chosen for their side of the limit: alice stays ordinary with 1500, while
    // root turns from system to ordinary with 1999.
    QByteArray database = withLineStart(fixtureDatabase(kind), "alice:x:1000:", "alice:x:1500:");
    database = withLineStart(database, "root:x:0:", "root:x:1999:");
    QVERIFY(writeDatabase(kind, database));
    ModelSignals spies(model.get());

    model.reloadRecord(QStringLiteral("alice"));
    model.reloadRecord(QStringLiteral("root"));
    model.reloadRecord(QStringLiteral("ghost"));
    // Covers all three calls: the record on show, the hidden one and the name without a record are
    // each handled without a signal.
    QCOMPARE(spies.total(), 0);
    const QModelIndex alice = model.find(QStringLiteral("alice"));
    QCOMPARE(model->index(alice.row(), 1).data(), QVariant(1500u));
    QCOMPARE(model.record(alice)->id, 1500u);
    // Not filtered again: root is ordinary now, yet still hidden.
    QVERIFY(!model.find(QStringLiteral("root")).isValid());

    // The full list was refreshed as well, including the hidden root.
    model.applyFilter();
    QCOMPARE(model.record(model.find(QStringLiteral("alice")))->id, 1500u);
    const QModelIndex root = model.find(QStringLiteral("root"));
    QVERIFY(root.isValid());
    QCOMPARE(model.record(root)->id, 1999u);
}

void AccountRowsTest::reload_data()
{
    addKindRows();
}

void AccountRowsTest::reload()
{
    QFETCH(ModelKind, kind);
    // newcomer has no record yet. Its tick is kept by name and takes effect once the database
    // written below contains it.
    ListModel model(kind, names("007 Zack alice newcomer"));
    model.setFilter(Show::Selected);
    // Leaves 007 ticked but without a record in the model, so the reload has something to bring
    // back.
    QVERIFY(model->removeRow(rowOf(*model, QStringLiteral("007"))));
    model.setNewName(QStringLiteral("newbie"));
    QCOMPARE(columnTexts(*model), names("Zack alice newbie"));

    QByteArray database = withoutRecord(fixtureDatabase(kind), "Zack");
    database.append(recordLine(kind, "newcomer", 1500));
    QVERIFY(writeDatabase(kind, database));
    // Attached only now, so that the removal and the new-name row from the preparation are not
    // counted.
    ModelSignals spies(model.get());

    model.reload();
    QCOMPARE(spies.resets.count(), 1);
    QCOMPARE(spies.total(), 1);
    // Read anew: the removed record is back, the dropped one gone, the new
    // one in, ticked; the new-name row is gone. Filter, selection and check
    // boxes are kept.
    QCOMPARE(columnTexts(*model), names("007 alice newcomer"));
    QCOMPARE(model.filter(), Show::Selected);
    QVERIFY(model.isSelectable());
    QCOMPARE(model.selectedNames(), names("007 alice newcomer"));
    QCOMPARE(checkState(*model, QStringLiteral("newcomer")), QVariant(int(Qt::Checked)));
}

void AccountRowsTest::namelessEntryIsNoRecord_data()
{
    addKindRows();
}

void AccountRowsTest::namelessEntryIsNoRecord()
{
    QFETCH(ModelKind, kind);
    const QStringList allRows = facts(kind).allRows;
    // The C library reads a line with an empty name as a record.
    QVERIFY(writeDatabase(kind, fixtureDatabase(kind) + recordLine(kind, QByteArray(), 1500)));

    // The nameless line is written before the model is made, so this covers the first reading of
    // the database.
    ListModel model(kind, names("alice"));
    model.setFilter(Show::All);
    QCOMPARE(columnTexts(*model), allRows);

    // Its empty name would make it pass for the new-name row: showing the
    // new name, reported once that row is ticked, removed with it.
    QModelIndex newNameIndex = model.setNewName(QStringLiteral("newbie"));
    QCOMPARE(columnTexts(*model).count(QStringLiteral("newbie")), 1);
    QVERIFY(model->setData(newNameIndex, int(Qt::Checked), Qt::CheckStateRole));
    // Ticking the new-name row ticks the empty name. A nameless record in the model would now be
    // reported beside alice.
    QCOMPARE(model.selectedNames(), names("alice"));
    QVERIFY(model->removeRow(newNameIndex.row()));
    QCOMPARE(columnTexts(*model), allRows);

    // Where it would be the only row, the new-name row is still added.
    model.setSelectedNames({QString()});
    model.setFilter(Show::Selected);
    QVERIFY(model.isEmpty());
    ModelSignals spies(model.get());
    newNameIndex = model.setNewName(QStringLiteral("newbie"));
    QCOMPARE(newNameIndex, model->index(0, 0));
    QCOMPARE(spies.inserted.count(), 1);
    QCOMPARE(columnTexts(*model), names("newbie"));
}

// Creates an application with GUI support, which the icons checked in roles() need, so the guiless
// variant would not do here.
QTEST_MAIN(AccountRowsTest)

#include "accountrowstest.moc"
