/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Runs with LANGUAGE=x-test and a catalogue whose translations name their
// context (data/x-test.po).

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "modeltesthelpers.h"
#include "systemfixture.h"

#include <KLocalizedString>

#include <QTest>

#include <memory>

namespace
{
/// A model of every account or every group, system ones included.
std::unique_ptr<QAbstractItemModel> makeModel(bool groups)
{
    if (groups) {
        // The default filter already shows system groups, so "root" has a row.
        return std::make_unique<GroupListModel>();
    }
    auto users = std::make_unique<UserListModel>();
    // The rows that expect a translated "Yes" read the cell of "root", so system accounts must be
    // shown too.
    users->setFilter(UserListModel::All);
    return users;
}

/// The header of @p column, or with @p rowName the cell of that row.
QString text(const QAbstractItemModel &model, const QString &rowName, int column)
{
    // An empty row name stands for the header. A name that isn't found gives an invalid index and
    // so an empty text, which fails the comparison instead of crashing.
    if (rowName.isEmpty()) {
        return model.headerData(column, Qt::Horizontal).toString();
    }
    return model.index(rowOf(model, rowName), column).data().toString();
}
}

// Both models are used through QAbstractItemModel alone, so one table of texts and one test
// function serve users and groups.
class ListModelTranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void languageChangeLater_data();
    void languageChangeLater();
};

void ListModelTranslationTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // Without this language the texts stay untranslated and the comparisons with "xx" texts would
    // fail one by one. A failure here stops the whole program with the reason.
    QVERIFY2(qgetenv("LANGUAGE") == "x-test", "run through ctest, which sets LANGUAGE=x-test and XDG_DATA_DIRS for the test catalogue");
}

void ListModelTranslationTest::init()
{
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void ListModelTranslationTest::cleanup()
{
    // The language list is global to the program, and a failed QCOMPARE leaves
    // languageChangeLater() before its own reset. Clearing it here keeps such a failure out of the
    // next test.
    KLocalizedString::clearLanguages();
}

void ListModelTranslationTest::texts_data()
{
    // An empty rowName asks for the header. Columns are plain numbers because the two models have
    // separate enums: 0 is the name, 1 the UID or GID, 2 the system column.
    QTest::addColumn<bool>("groups");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("user header: name") << false << QString() << 0 << QStringLiteral("xxNamexx");
    QTest::newRow("user header: UID, never translated") << false << QString() << 1 << QStringLiteral("UID");
    // The source text is "System" in both models; only the message context leads to different
    // translations. Losing it would make this row or its group counterpart fail.
    QTest::newRow("user header: system, context user") << false << QString() << 2 << QStringLiteral("xxSystem of usersxx");
    QTest::newRow("user cell: system account") << false << QStringLiteral("root") << 2 << QStringLiteral("xxYesxx");
    QTest::newRow("user cell: ordinary account") << false << QStringLiteral("alice") << 2 << QStringLiteral("xxNoxx");
    // Account names are data and must not pass through the catalogue.
    QTest::newRow("user cell: the name itself") << false << QStringLiteral("alice") << 0 << QStringLiteral("alice");
    QTest::newRow("group header: name") << true << QString() << 0 << QStringLiteral("xxNamexx");
    QTest::newRow("group header: GID, never translated") << true << QString() << 1 << QStringLiteral("GID");
    QTest::newRow("group header: system, context group") << true << QString() << 2 << QStringLiteral("xxSystem of groupsxx");
    QTest::newRow("group cell: system group") << true << QStringLiteral("root") << 2 << QStringLiteral("xxYesxx");
    QTest::newRow("group cell: ordinary group") << true << QStringLiteral("staff") << 2 << QStringLiteral("xxNoxx");
}

void ListModelTranslationTest::texts()
{
    QFETCH(bool, groups);
    QFETCH(QString, rowName);
    QFETCH(int, column);
    QFETCH(QString, expected);

    const std::unique_ptr<QAbstractItemModel> model = makeModel(groups);
    const auto tester = attachTester(model.get());
    QCOMPARE(text(*model, rowName, column), expected);
}

void ListModelTranslationTest::languageChangeLater_data()
{
    QTest::addColumn<bool>("groups");

    QTest::newRow("users") << false;
    QTest::newRow("groups") << true;
}

void ListModelTranslationTest::languageChangeLater()
{
    QFETCH(bool, groups);

    // The texts follow the language of the moment, not that of the
    // model's construction.
    const std::unique_ptr<QAbstractItemModel> model = makeModel(groups);
    const auto tester = attachTester(model.get());
    // Reads a text before the switch, so that a model that kept its first answer would be caught
    // below.
    QCOMPARE(text(*model, QString(), 0), QStringLiteral("xxNamexx"));

    // The source texts are in this language, so they come back as written. The model isn't told
    // about the change.
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    QCOMPARE(text(*model, QString(), 0), QStringLiteral("Name"));
    // Without a translation the two contexts can't be told apart: users and groups both give
    // "System".
    QCOMPARE(text(*model, QString(), 2), QStringLiteral("System"));
    QCOMPARE(text(*model, QStringLiteral("root"), 2), QStringLiteral("Yes"));

    // Drops the explicit choice, so that LANGUAGE from the environment applies again and the same
    // model returns the test translation.
    KLocalizedString::clearLanguages();
    QCOMPARE(text(*model, QStringLiteral("root"), 2), QStringLiteral("xxYesxx"));
}

QTEST_MAIN(ListModelTranslationTest)

#include "listmodeltranslationtest.moc"
