/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitslinesmodel.h"
#include "limitstab.h"
#include "limitstablemodel.h"

#include "systemfixture.h"
#include "testdata.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userinfo.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QTest>
#include <QTreeView>

namespace
{
// Checks how the models and the tab for resource limits present what LimitsParser reads from a
// fixture of limits.conf and its drop-ins. init() writes that fixture before each row, and the
// tests of the session columns write their own over it. Expected values come either from the data
// rows or from a parser that reads the same files, and the cells are read through the small
// helpers below, by object name where a tab is tested. The session tests also fix the rule set and
// an inherited limit, so that their results do not depend on the machine.
const QString dropInName = QStringLiteral("50-groups.conf");

// The accounts, groups and main file of the limit lookup tests, and a
// drop-in with group lines.
bool loadLimitsFixture()
{
    // The steps stop at the first that fails, so a true result means that the account databases,
    // the main file and the drop-in are all in place.
    return loadAccountDatabases(QStringLiteral("limits")) && SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf")))
        && SystemFixture::writeLimitsDropIn(dropInName, testData(QStringLiteral("demo/") + dropInName));
}

// readError() needs the path itself, because it changes the permissions of a single drop-in
// through QFile.
QString dropInFixture(const QString &name)
{
    return SystemFixture::path(SystemFixture::LimitsDropIns) + QLatin1Char('/') + name;
}

// A cell without data gives an empty string, the same as a cell with empty text. The session tests
// rely on that for cells that must stay blank.
QString cell(const QAbstractItemModel &model, int row, int column, int role = Qt::DisplayRole)
{
    return model.index(row, column).data(role).toString();
}

// The rows as "item=value" for the items that have a value; every other
// row must read "not set".
QStringList setRows(const LimitsTableModel &model)
{
    // The result keeps the order of the model's rows, so an expected list has to name its items in
    // that order: core, then nofile, then nproc.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString value = cell(model, row, LimitsTableModel::ValueColumn);
        if (value != LimitsTableModel::notSetText()) {
            rows.append(cell(model, row, LimitsTableModel::ItemColumn) + QLatin1Char('=') + value);
        }
    }
    return rows;
}

// Reads from the top row down, so a position in the list is also a row number; rowOf() depends on
// that.
QStringList column(const QAbstractItemModel &model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(cell(model, row, column, role));
    }
    return texts;
}

// The lookup goes by object name, so the label in the tab has to keep this one.
QLabel *errorLabel(const LimitsTab &tab)
{
    return tab.findChild<QLabel *>(QStringLiteral("errorLabel"));
}

// Counts the rows of the model behind the view, which is what the tab displays, not what its
// parser holds. readError() compares both with the expected number.
int shownLines(const LimitsTab &tab)
{
    return tab.findChild<QTreeView *>(QStringLiteral("linesTreeView"))->model()->rowCount();
}
}

// Qt Test runs each private slot as a test. A slot ending in _data only supplies the rows for the
// test of the same name, and its column names and types must match the QFETCH lines there.
class DemoLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void itemsOfTheCatalogue();
    void valuesThatApply_data();
    void valuesThatApply();
    void configuredLines();
    void readError_data();
    void readError();
    void errorGoesAfterGoodRead();
    void sessionColumns_data();
    void sessionColumns();
    void noSessionForAGroup();
    void sessionVerdict_data();
    void sessionVerdict();
};

// Runs once, ahead of all tests. A failure or skip here keeps Qt Test from running any of them.
void DemoLimitsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

// Qt Test calls this before each data row, not just before each function. The rows of readError()
// take permissions away, so what they leave behind must not be what the next row starts from. If
// the check fails, the test function is not run.
void DemoLimitsTest::init()
{
    QVERIFY(loadLimitsFixture());
}

void DemoLimitsTest::itemsOfTheCatalogue()
{
    LimitsParser parser;
    // The model is given a pointer to the parser, so the parser is declared first: locals are
    // destroyed in reverse order, and it outlives the model. It has read no file here, which shows
    // that the rows do not depend on configured lines.
    LimitsTableModel model(&parser);
    // The tester checks the model at once and again at each change it signals, and reports a
    // broken rule as a test failure. It is created before a user or group is set, so that it sees
    // those changes too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Every item, also those no line names, and none of the items that
    // lines name outside the catalogue ("rss").
    QCOMPARE(model.rowCount(), 19);
    // Comparing whole lists also fixes the order of the rows, not just which items there are.
    QCOMPARE(column(model, LimitsTableModel::ItemColumn), LimitsParser::availableItems());
    QVERIFY(!column(model, LimitsTableModel::ItemColumn).contains(QStringLiteral("rss")));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString item = cell(model, row, LimitsTableModel::ItemColumn);
        QCOMPARE(cell(model, row, LimitsTableModel::DescriptionColumn), LimitsParser::itemToolTip(item));
        QVERIFY(!cell(model, row, LimitsTableModel::DescriptionColumn).isEmpty());
        // With nothing to disagree about, the value carries the description of its item.
        // sessionColumns() covers the other tool tip.
        QCOMPARE(cell(model, row, LimitsTableModel::ValueColumn, Qt::ToolTipRole), LimitsParser::itemToolTip(item));
        // Nothing read yet: nothing applies.
        QCOMPARE(cell(model, row, LimitsTableModel::ValueColumn), QStringLiteral("not set"));
    }
}

void DemoLimitsTest::valuesThatApply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isGroup");
    QTest::addColumn<QStringList>("expected");

    // "*" for core, the group lines through users and zeta; -1 (unlimited)
    // of a plain count is shown as the library writes it.
    QTest::newRow("account through its groups") << QStringLiteral("alice") << false
                                                << QStringList{QStringLiteral("core=0 KB"), QStringLiteral("nofile=1024"), QStringLiteral("nproc=-1")};
    // The core value comes from the wildcard line, as for alice, which shows that a line for the
    // name adds to the wildcard instead of hiding it.
    QTest::newRow("account by name") << QStringLiteral("bob") << false << QStringList{QStringLiteral("core=0 KB"), QStringLiteral("nice=-5")};
    // Only lines naming root apply to root.
    QTest::newRow("root") << QStringLiteral("root") << false << QStringList{QStringLiteral("core=100000 KB")};
    // The nofile=1024 of alice is missing here, so it reaches her by another way than users.
    QTest::newRow("group") << QStringLiteral("users") << true << QStringList{QStringLiteral("core=0 KB"), QStringLiteral("nproc=-1")};
    // A group takes the wildcard's value, unlike root above.
    QTest::newRow("group of no line but the wildcard") << QStringLiteral("alpha") << true << QStringList{QStringLiteral("core=0 KB")};
}

void DemoLimitsTest::valuesThatApply()
{
    QFETCH(QString, name);
    QFETCH(bool, isGroup);
    QFETCH(QStringList, expected);

    LimitsParser parser;
    QString error;
    // If the read fails, the test ends here and prints the parser's own message.
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    LimitsTableModel model(&parser);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An account and a group of the same name would be different things, so the row says which
    // lookup is meant.
    if (isGroup) {
        model.setGroup(GroupInfo::getGroup(name));
    } else {
        model.setUser(UserInfo::getUser(name));
    }

    // Items without a value keep their rows, so the count is the same as in itemsOfTheCatalogue(),
    // whoever is chosen.
    QCOMPARE(model.rowCount(), 19);
    QCOMPARE(setRows(model), expected);

    // The summary of the account and group tabs: the same values, in order.
    QStringList summary = expected;
    // Turns "core=0 KB" into "core: 0 KB". Every "=" is replaced, so no expected value may contain
    // one itself.
    summary.replaceInStrings(QStringLiteral("="), QStringLiteral(": "));
    QCOMPARE(model.appliedValueTexts(), summary);
}

// The list shows all configured lines, whomever they concern, so no user or group is chosen here.
void DemoLimitsTest::configuredLines()
{
    LimitsParser parser;
    QString error;
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    LimitsLinesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLines(parser);

    // Nine lines of the main file, then three of the drop-in: the line of
    // three columns is none.
    QCOMPARE(model.rowCount(), 12);
    QCOMPARE(model.columnCount(), 4);
    const int first = 0;
    QCOMPARE(cell(model, first, LimitsLinesModel::DomainColumn), QStringLiteral("*"));
    QCOMPARE(cell(model, first, LimitsLinesModel::TypeColumn), QStringLiteral("soft"));
    QCOMPARE(cell(model, first, LimitsLinesModel::ItemColumn), QStringLiteral("core"));
    QCOMPARE(cell(model, first, LimitsLinesModel::ValueColumn), QStringLiteral("0 KB"));
    // The drop-in is read after the main file, so the last row belongs to it. With 12 rows this is
    // row 11.
    const int last = model.rowCount() - 1;
    QCOMPARE(cell(model, last, LimitsLinesModel::DomainColumn), QStringLiteral("bob"));
    QCOMPARE(cell(model, last, LimitsLinesModel::TypeColumn), QStringLiteral("-"));
    QCOMPARE(cell(model, last, LimitsLinesModel::ValueColumn), QStringLiteral("-5"));

    // Each column explains itself: whom, which type, which item.
    const QList<LimitsField> fields = parser.fields();
    // Row n must show field n of the parser. The count of 12 was checked above, and the test would
    // have ended there if it differed.
    for (int row = 0; row < model.rowCount(); ++row) {
        const LimitsField &field = fields.at(row);
        QCOMPARE(cell(model, row, LimitsLinesModel::DomainColumn, Qt::ToolTipRole), LimitsParser::domainToolTip(field.domain));
        QCOMPARE(cell(model, row, LimitsLinesModel::TypeColumn, Qt::ToolTipRole), LimitsParser::typeToolTip(field.type));
        QCOMPARE(cell(model, row, LimitsLinesModel::ItemColumn, Qt::ToolTipRole), LimitsParser::itemToolTip(field.item));
    }
    // The loop would also pass if the library gave the same text for a domain and a type. This
    // makes sure that the two explanations differ.
    QVERIFY(cell(model, first, LimitsLinesModel::DomainColumn, Qt::ToolTipRole) != cell(model, first, LimitsLinesModel::TypeColumn, Qt::ToolTipRole));
}

// An empty name stands for the main file, any other for a drop-in of that name.
void DemoLimitsTest::readError_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<int>("linesShown");

    // When the main file cannot be read, not even the three lines of the drop-in are shown.
    QTest::newRow("main file") << QString() << 0;
    // The lines read before the failure still apply and are shown.
    QTest::newRow("drop-in") << dropInName << 9;
}

// The same broken files are read twice, first by a bare parser and then by the tab, so the tab can
// be held to the parser's error and to what was read before it.
void DemoLimitsTest::readError()
{
    QFETCH(QString, unreadable);
    QFETCH(int, linesShown);

    if (unreadable.isEmpty()) {
        QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    } else {
        // An empty set of permissions clears all mode bits. That stops an ordinary account from
        // reading the file, but would not stop root.
        QVERIFY(QFile::setPermissions(dropInFixture(unreadable), QFileDevice::Permissions()));
    }
    // Gives the error text to look for in the label, so the test need not repeat the library's
    // wording.
    LimitsParser reference;
    QString error;
    QVERIFY(!reference.readLimitsConf(error));
    QVERIFY(!error.isEmpty());

    LimitsTab tab;
    QVERIFY(!tab.reload());
    // The tab is never shown, so isVisible() would be false for each of its children. isHidden()
    // tells whether the label itself was hidden.
    QVERIFY(!errorLabel(tab)->isHidden());
    QVERIFY2(errorLabel(tab)->text().contains(error), qPrintable(errorLabel(tab)->text()));
    QCOMPARE(shownLines(tab), linesShown);
    // The tab's parser must hold the same lines as the view: 9 after a failed drop-in, 0 after a
    // failed main file.
    QCOMPARE(tab.limits().fields().size(), linesShown);
}

// One tab goes through a good read, a failed one and a good one again. A new tab for each step
// would not show that the error is taken back.
void DemoLimitsTest::errorGoesAfterGoodRead()
{
    LimitsTab tab;
    QVERIFY(tab.reload());
    QVERIFY(errorLabel(tab)->isHidden());
    QCOMPARE(shownLines(tab), 12);

    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    QVERIFY(!tab.reload());
    QVERIFY(!errorLabel(tab)->isHidden());

    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, true));
    QVERIFY(tab.reload());
    QVERIFY(errorLabel(tab)->isHidden());
    // The old message has to be cleared as well as hidden.
    QVERIFY(errorLabel(tab)->text().isEmpty());
    // All 12 lines are back, nine of the main file and three of the drop-in, so the failed read
    // left no gap and the repeated one no duplicates.
    QCOMPARE(shownLines(tab), 12);
}

namespace
{
// The lines where the library's lookup and the module part, by the rules of
// Debian 13 without set_all: what no line names stays inherited, whatever
// this machine's init has.
bool loadSessionFixture()
{
    // init() has already written the other fixture; the tests that need this one call it first and
    // put its main file in place of that one. The drop-in matters for the order: its lines come
    // after those of the main file.
    return loadAccountDatabases(QStringLiteral("limits")) && SystemFixture::writeLimitsConf(testData(QStringLiteral("demo/session-limits.conf")))
        && SystemFixture::writeLimitsDropIn(QStringLiteral("90-later.conf"), testData(QStringLiteral("demo/90-later.conf")));
}

// Shared by all session tests, so that they are judged by one rule set whatever system they run
// on.
SessionLimits::Options debian13Options()
{
    SessionLimits::Options options;
    options.ruleSet = SessionLimits::Debian13;
    // The "KB" row of sessionColumns() rests on this entry: from an infinite soft value, a hard
    // limit of 100 KB brings the soft one down to 100 KB.
    options.inheritedLimits.insert(QStringLiteral("fsize"), {SessionLimits::Infinity, SessionLimits::Infinity});
    return options;
}

// Gives -1 for an item the model does not have. It takes the base class because
// noSessionForAGroup() only has the model of a view.
int rowOf(const QAbstractItemModel &model, const QString &item)
{
    return column(model, LimitsTableModel::ItemColumn).indexOf(item);
}
}

// "configured" is what the library's lookup finds, while "soft" and "hard" are what the module
// would set. The last column says whether the two count as different.
void DemoLimitsTest::sessionColumns_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("softToolTip");
    QTest::addColumn<QString>("hard");
    QTest::addColumn<QString>("hardToolTip");
    QTest::addColumn<bool>("disagrees");

    // Both prefixes end in a colon and each row appends the line number, as in
    // "/etc/security/limits.conf:5". A line added to or removed from the fixture files shifts
    // these numbers.
    const QString conf = QStringLiteral("/etc/security/limits.conf:");
    const QString later = QStringLiteral("/etc/security/limits.d/90-later.conf:");
    const QString inherited = QStringLiteral("left as the session finds it");
    // The lookup takes the first line of the account, the module the last.
    QTest::newRow("last line wins") << QStringLiteral("nofile") << QStringLiteral("1000") << QStringLiteral("2000")
                                    << QStringLiteral("set by %1: alice soft nofile 2000").arg(later + QLatin1Char('4')) << QStringLiteral("4096")
                                    << QStringLiteral("set by %1: alice hard nofile 4096").arg(conf + QLatin1Char('5')) << true;
    // The module lower-cases the value, a path too.
    // A directory that exists: a session refused for its chroot is shut in none.
    QTest::newRow("chroot lower-cased") << QStringLiteral("chroot") << QStringLiteral("/USR") << QStringLiteral("/usr")
                                        << QStringLiteral("set by %1: alice - chroot /USR").arg(conf + QLatin1Char('7')) << QString() << QString() << true;
    // The same values in setrlimit()'s units: KB and minutes agree.
    // The unlimited soft value the session starts from is lowered to the
    // hard one, and comes from its line then.
    QTest::newRow("KB") << QStringLiteral("fsize") << QStringLiteral("100 KB") << QStringLiteral("100 KB")
                        << QStringLiteral("set by %1: @users hard fsize 100").arg(conf + QLatin1Char('6')) << QStringLiteral("100 KB")
                        << QStringLiteral("set by %1: @users hard fsize 100").arg(conf + QLatin1Char('6')) << false;
    // Only a soft value is configured, so the hard one stays inherited, and this still counts as
    // agreement.
    QTest::newRow("minutes") << QStringLiteral("cpu") << QStringLiteral("5 Minutes") << QStringLiteral("5 Minutes")
                             << QStringLiteral("set by %1: @zeta soft cpu 5").arg(later + QLatin1Char('5')) << QStringLiteral("inherited") << inherited
                             << false;
    // Having no configured value and an inherited one in the session is no disagreement.
    QTest::newRow("nothing configured") << QStringLiteral("core") << QStringLiteral("not set") << QStringLiteral("inherited") << inherited
                                        << QStringLiteral("inherited") << inherited << false;
    // A single value for the whole session goes in the soft column, and the hard cell stays blank
    // instead of reading "inherited". The chroot row has the same shape.
    QTest::newRow("session-wide, not set") << QStringLiteral("priority") << QStringLiteral("not set") << QStringLiteral("inherited") << inherited << QString()
                                           << QString() << false;
    // Items the module does not set have no session cells.
    QTest::newRow("login limit of the other kind") << QStringLiteral("maxsyslogins") << QStringLiteral("not set") << QString() << QString() << QString()
                                                   << QString() << false;
}

void DemoLimitsTest::sessionColumns()
{
    QFETCH(QString, item);
    QFETCH(QString, configured);
    QFETCH(QString, soft);
    QFETCH(QString, softToolTip);
    QFETCH(QString, hard);
    QFETCH(QString, hardToolTip);
    QFETCH(bool, disagrees);

    QVERIFY(loadSessionFixture());
    LimitsParser parser;
    QString error;
    QVERIFY2(parser.readLimitsConf(error), qPrintable(error));
    LimitsTableModel model(&parser);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The options are set ahead of the user, so the session worked out for alice follows Debian
    // 13's rules.
    model.setSessionOptions(debian13Options());
    model.setUser(UserInfo::getUser(QStringLiteral("alice")));
    // Checked before any cell, so that a session that could not be worked out is reported with its
    // own error and not as a series of wrong texts.
    QVERIFY2(model.session().isValid(), qPrintable(model.session().errorString()));

    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(LimitsTableModel::SessionSoftColumn, Qt::Horizontal).toString(), QStringLiteral("Session soft"));
    QCOMPARE(model.headerData(LimitsTableModel::SessionHardColumn, Qt::Horizontal).toString(), QStringLiteral("Session hard"));
    const int row = rowOf(model, item);
    // rowOf() gives -1 for an unknown item, which is no row to read cells from.
    QVERIFY(row >= 0);
    QCOMPARE(cell(model, row, LimitsTableModel::ValueColumn), configured);
    QCOMPARE(cell(model, row, LimitsTableModel::SessionSoftColumn), soft);
    QCOMPARE(cell(model, row, LimitsTableModel::SessionSoftColumn, Qt::ToolTipRole), softToolTip);
    QCOMPARE(cell(model, row, LimitsTableModel::SessionHardColumn), hard);
    QCOMPARE(cell(model, row, LimitsTableModel::SessionHardColumn, Qt::ToolTipRole), hardToolTip);

    // A disagreement is marked on the configured value, which then says
    // what the module does instead of describing the item.
    QCOMPARE(model.disagrees(row), disagrees);
    const QModelIndex value = model.index(row, LimitsTableModel::ValueColumn);
    // The decoration must be there when the values disagree and absent when they agree, so both
    // directions are tested.
    QCOMPARE(value.data(Qt::DecorationRole).isValid(), disagrees);
    const QString toolTip = value.data(Qt::ToolTipRole).toString();
    if (disagrees) {
        QVERIFY2(toolTip.startsWith(QLatin1String("pam_limits decides differently: ")), qPrintable(toolTip));
        QVERIFY2(toolTip.contains(soft) && toolTip.contains(softToolTip) && toolTip.contains(hard), qPrintable(toolTip));
    } else {
        QCOMPARE(toolTip, LimitsParser::itemToolTip(item));
    }
    // What a line sets stands out, in the session columns as in the value
    // column.
    QCOMPARE(model.index(row, LimitsTableModel::SessionSoftColumn).data(Qt::FontRole).value<QFont>().bold(), softToolTip.startsWith(QLatin1String("set by")));
}

void DemoLimitsTest::noSessionForAGroup()
{
    QVERIFY(loadSessionFixture());
    LimitsTab tab;
    tab.setSessionOptions(debian13Options());
    QVERIFY(tab.reload());
    // An account comes first so that the label is showing; otherwise its being hidden for the
    // group would prove nothing.
    tab.showUser(UserInfo::getUser(QStringLiteral("alice")));
    QVERIFY(!tab.findChild<QLabel *>(QStringLiteral("sessionLabel"))->isHidden());

    // The module opens sessions of accounts: a group has no session cells
    // and no value the module overrules.
    tab.showGroup(GroupInfo::getGroup(QStringLiteral("users")));
    QVERIFY(tab.findChild<QLabel *>(QStringLiteral("sessionLabel"))->isHidden());
    const QAbstractItemModel &model = *tab.findChild<QTreeView *>(QStringLiteral("itemsTreeView"))->model();
    // The group still has its configured value from the line for @users. Without this check, an
    // empty table would pass the loop below.
    QCOMPARE(cell(model, rowOf(model, QStringLiteral("fsize")), LimitsTableModel::ValueColumn), QStringLiteral("100 KB"));
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(cell(model, row, LimitsTableModel::SessionSoftColumn), QString());
        QCOMPARE(cell(model, row, LimitsTableModel::SessionHardColumn), QString());
        QVERIFY(!model.index(row, LimitsTableModel::ValueColumn).data(Qt::DecorationRole).isValid());
    }
}

// Each row gives a whole limits.conf and the beginning of the verdict on alice.
void DemoLimitsTest::sessionVerdict_data()
{
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("allowed") << QByteArray("alice soft nofile 10\n") << QStringLiteral("pam_limits (Linux-PAM 1.7.0 of Debian 13) allows a session.");
    // The expected text ends in a colon and a space because a reason must follow. The test
    // requires one without fixing its wording.
    QTest::newRow("refused") << QByteArray("alice - maxlogins 0\n") << QStringLiteral("pam_limits (Linux-PAM 1.7.0 of Debian 13) refuses a session: ");
    QTest::newRow("stop line")
        << QByteArray("alice soft nofile 10\nalice -\n")
        << QStringLiteral("pam_limits (Linux-PAM 1.7.0 of Debian 13) allows a session. It stops reading at /etc/security/limits.conf:2 and sets nothing.");
}

void DemoLimitsTest::sessionVerdict()
{
    QFETCH(QByteArray, limitsConf);
    QFETCH(QString, expected);

    QVERIFY(loadAccountDatabases(QStringLiteral("limits")));
    QVERIFY(SystemFixture::writeLimitsConf(limitsConf));
    LimitsTab tab;
    tab.setSessionOptions(debian13Options());
    QVERIFY(tab.reload());
    tab.showUser(UserInfo::getUser(QStringLiteral("alice")));
    const QString text = tab.findChild<QLabel *>(QStringLiteral("sessionLabel"))->text();
    // Only the start is compared, since the text of a refusal goes on.
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    // A refusal says why.
    QVERIFY2(text.size() > expected.size() || !expected.endsWith(QLatin1String(": ")), qPrintable(text));
}

// The tab is a widget and needs the QApplication that this macro creates when Qt Widgets is
// linked. The moc file is included below because the class is declared in this source file and not
// in a header.
QTEST_MAIN(DemoLimitsTest)

#include "demolimitstest.moc"
