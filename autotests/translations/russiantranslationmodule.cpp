/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The Russian catalogue of po/ru, as the build made it, through the real
// library. Loaded by russiantranslationtest.cpp, which says why this
// test is a module; it runs with LANGUAGE=ru, and the catalogue is found
// only through the locale directory that the launcher gave KI18n.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace
{
// Returns either list model through the common base class, so that one test body can check both.
// The caller owns the result.
std::unique_ptr<QAbstractItemModel> makeModel(bool groups)
{
    if (groups) {
        return std::make_unique<GroupListModel>();
    }
    auto users = std::make_unique<UserListModel>();
    // Set explicitly so that root, a system account, and alice, an ordinary one, can both be
    // looked up, whatever filter the model starts with.
    users->setFilter(UserListModel::All);
    return users;
}

/// The column of the row named @p name, or the header when @p name is empty.
QString modelText(const QAbstractItemModel &model, const QString &name, int column)
{
    if (name.isEmpty()) {
        return model.headerData(column, Qt::Horizontal).toString();
    }
    // The search starts at the first row of column 0 and stops after one hit. MatchExactly
    // compares the whole value, so a longer name that contains the wanted one does not count.
    const QModelIndexList rows = model.match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    // A missing row becomes a text such as "<no row root>", so the comparison fails with the name
    // in its message instead of with an unexplained empty string.
    return rows.isEmpty() ? QStringLiteral("<no row %1>").arg(name) : rows.first().siblingAtColumn(column).data().toString();
}

// Turns the class name of a data row into a dialog, since a row can carry a value but not a type.
// A name other than the two compared here gives a UserIconDialog.
std::unique_ptr<QDialog> makeDialog(const QString &className)
{
    if (className == QLatin1String("UserSelectDialog")) {
        return std::make_unique<UserSelectDialog>();
    }
    if (className == QLatin1String("GroupSelectDialog")) {
        return std::make_unique<GroupSelectDialog>();
    }
    return std::make_unique<UserIconDialog>();
}

// Keeps the order of the combo box, so a comparison covers the order of the filters too. A dialog
// without a combo box gives an empty list, not a failure.
QStringList comboBoxTexts(const QDialog &dialog)
{
    QStringList texts;
    if (const auto *comboBox = dialog.findChild<QComboBox *>()) {
        for (int index = 0; index < comboBox->count(); ++index) {
            texts.append(comboBox->itemText(index));
        }
    }
    return texts;
}

// Finds the line edit by its object name. When there is none the result is an empty string, the
// same as for a line edit without a placeholder.
QString placeholder(const QDialog &dialog)
{
    const auto *lineEdit = dialog.findChild<QLineEdit *>(QStringLiteral("filterLineEdit"));
    return lineEdit ? lineEdit->placeholderText() : QString();
}

// One Cyrillic character is enough, so Latin abbreviations inside a translated text do no harm. An
// empty text gives false.
bool hasCyrillic(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.script() == QChar::Script_Cyrillic;
    });
}
}

// The "models" accounts are loaded once, in initTestCase(), and no test here rewrites them, so the
// tests share them and do not depend on their order. A function ending in _data supplies the rows
// for the function named without that ending.
class RussianTranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void modelTexts_data();
    void modelTexts();
    void dialogTexts_data();
    void dialogTexts();
    void iconDialogButtons();
    void catalogueTranslatedAtLoad();
    void limitTexts_data();
    void limitTexts();
    void logMessagesUntranslated();
};

void RussianTranslationTest::initTestCase()
{
    // Has to come before the accounts are loaded: outside the fixture the writers refuse to work,
    // and the run would count as failed instead of skipped.
    KELMO_REQUIRE_FIXTURE();
    // KI18n takes its languages from LANGUAGE. The value must be exactly "ru"; a list such as
    // "ru:en" is refused too.
    QVERIFY2(qgetenv("LANGUAGE") == "ru", "run through ctest, which sets LANGUAGE=ru");
    // Supplies the root, alice and staff rows that modelTexts() looks up.
    QVERIFY(loadAccountDatabases(QStringLiteral("models")));
}

void RussianTranslationTest::modelTexts_data()
{
    QTest::addColumn<bool>("groups");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // An empty row name makes modelText() read the header instead of a cell. Column 0 holds the
    // name, 1 the numeric ID and 2 the system flag.
    QTest::newRow("user header: name") << false << QString() << 0 << QStringLiteral("Имя");
    QTest::newRow("user header: UID, never translated") << false << QString() << 1 << QStringLiteral("UID");
    // Russian adjectives agree in gender with their noun: "Системный" for a user, "Системная" for
    // a group. The two headers therefore need separate translations; one shared text would fail
    // either this row or its group counterpart.
    QTest::newRow("user header: system, masculine") << false << QString() << 2 << QStringLiteral("Системный");
    QTest::newRow("user cell: system account") << false << QStringLiteral("root") << 2 << QStringLiteral("Да");
    QTest::newRow("user cell: ordinary account") << false << QStringLiteral("alice") << 2 << QStringLiteral("Нет");
    QTest::newRow("group header: name") << true << QString() << 0 << QStringLiteral("Имя");
    QTest::newRow("group header: GID, never translated") << true << QString() << 1 << QStringLiteral("GID");
    QTest::newRow("group header: system, feminine") << true << QString() << 2 << QStringLiteral("Системная");
    QTest::newRow("group cell: ordinary group") << true << QStringLiteral("staff") << 2 << QStringLiteral("Нет");
}

void RussianTranslationTest::modelTexts()
{
    QFETCH(bool, groups);
    QFETCH(QString, rowName);
    QFETCH(int, column);
    QFETCH(QString, expected);

    const std::unique_ptr<QAbstractItemModel> model = makeModel(groups);
    QCOMPARE(modelText(*model, rowName, column), expected);
}

void RussianTranslationTest::dialogTexts_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QStringList>("filterItems");

    // The user dialog has six filters and the group dialog five, as only users can be filtered by
    // administrators. The items must come in this order.
    QTest::newRow("users") << QStringLiteral("UserSelectDialog") << QStringLiteral("Выбор пользователей") << QStringLiteral("Фильтр")
                           << QStringList({QStringLiteral("Все"),
                                           QStringLiteral("Обычные"),
                                           QStringLiteral("Системные"),
                                           QStringLiteral("Администраторы"),
                                           QStringLiteral("Выбранные"),
                                           QStringLiteral("Невыбранные")});
    QTest::newRow("groups")
        << QStringLiteral("GroupSelectDialog") << QStringLiteral("Выбор групп") << QStringLiteral("Фильтр")
        << QStringList(
               {QStringLiteral("Все"), QStringLiteral("Обычные"), QStringLiteral("Системные"), QStringLiteral("Выбранные"), QStringLiteral("Невыбранные")});
    // The empty placeholder and the empty list are what the helpers return when they find nothing,
    // so the title is the only translated text compared here.
    QTest::newRow("user icon") << QStringLiteral("UserIconDialog") << QStringLiteral("Выбор значка пользователя") << QString() << QStringList();
}

void RussianTranslationTest::dialogTexts()
{
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QString, placeholder);
    QFETCH(QStringList, filterItems);

    // The dialog is not shown, so its texts have to be in place once the constructor returns.
    const std::unique_ptr<QDialog> dialog = makeDialog(className);
    QCOMPARE(dialog->windowTitle(), title);
    // The leading :: is needed because QFETCH has declared a local variable named placeholder,
    // which hides the helper function.
    QCOMPARE(::placeholder(*dialog), placeholder);
    QCOMPARE(comboBoxTexts(*dialog), filterItems);
}

void RussianTranslationTest::iconDialogButtons()
{
    const UserIconDialog dialog;
    QStringList texts;
    QStringList toolTips;
    // findChildren() searches at every depth, so a tool button added anywhere in the dialog
    // lengthens both lists and fails the comparisons.
    for (const QToolButton *button : dialog.findChildren<QToolButton *>()) {
        texts.append(button->text());
        toolTips.append(button->toolTip());
    }
    texts.sort();
    // Must itself be in the order sort() produces, which compares character codes: "Открыть" comes
    // before "Отразить" because к has a lower code than р. A new entry goes in its sorted place,
    // not at the end.
    const QStringList expected({
        QStringLiteral("Вставить из буфера обмена"),
        QStringLiteral("Открыть файл"),
        QStringLiteral("Отразить по вертикали"),
        QStringLiteral("Отразить по горизонтали"),
        QStringLiteral("Повернуть по часовой стрелке"),
        QStringLiteral("Повернуть против часовой стрелки"),
        QStringLiteral("Сбросить выделение"),
    });
    QCOMPARE(texts, expected);
    // Sorted separately from the texts, so this checks that both lists hold the same strings, not
    // that each button's text equals its own tooltip.
    toolTips.sort();
    QCOMPARE(toolTips, expected);
}

void RussianTranslationTest::catalogueTranslatedAtLoad()
{
    // Built while the library was loaded, before the application object
    // existed: every description is Russian already.
    const QStringList items = LimitsParser::availableItems();
    // Fixes the size of the catalogue, so that an empty list cannot let the loop below pass
    // without checking anything.
    QCOMPARE(items.size(), 19);
    for (const QString &item : items) {
        const QString description = LimitsParser::m_fieldDescriptionsMap.value(item).description;
        // Only the script is checked in the loop; the full wording is compared for nofile and
        // chroot afterwards. The failure message names the item and shows its text.
        QVERIFY2(hasCyrillic(description), qPrintable(item + QStringLiteral(": ") + description));
    }
    QCOMPARE(LimitsParser::itemToolTip(QStringLiteral("nofile")), QStringLiteral("Максимальное число открытых файловых дескрипторов."));
    QCOMPARE(LimitsParser::fieldDescriptor(QStringLiteral("chroot")).description, QStringLiteral("Каталог, в который пользователь помещается через chroot."));
}

void RussianTranslationTest::limitTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The unit follows from the item name and the number is not rescaled: 819200 for msgqueue
    // stays in bytes and does not become 800 КБ. The library is called while the rows are built,
    // so limitTexts() only compares strings.
    QTest::newRow("bytes") << LimitsParser::valueToString(819200, QStringLiteral("msgqueue")) << QStringLiteral("819200 байт");
    QTest::newRow("kilobytes") << LimitsParser::valueToString(8192, QStringLiteral("stack")) << QStringLiteral("8192 КБ");
    QTest::newRow("minutes") << LimitsParser::valueToString(30, QStringLiteral("cpu")) << QStringLiteral("30 мин.");
    // For nonewprivs the numbers 1 and 0 turn into words, while maxlogins below is a plain count
    // and gets neither a word nor a unit.
    QTest::newRow("enabled") << LimitsParser::valueToString(1, QStringLiteral("nonewprivs")) << QStringLiteral("Включено");
    QTest::newRow("disabled") << LimitsParser::valueToString(0, QStringLiteral("nonewprivs")) << QStringLiteral("Отключено");
    QTest::newRow("count, no text") << LimitsParser::valueToString(4, QStringLiteral("maxlogins")) << QStringLiteral("4");
    // The form of the domain selects the sentence: a leading @ means a group, a bare name a user,
    // * everyone, 1000:2000 a UID range and @: followed by a number a GID.
    QTest::newRow("domain: group") << LimitsParser::domainToolTip(QStringLiteral("@staff")) << QStringLiteral("Имя группы: «staff»");
    QTest::newRow("domain: user") << LimitsParser::domainToolTip(QStringLiteral("alice")) << QStringLiteral("Имя пользователя: «alice»");
    QTest::newRow("domain: everyone") << LimitsParser::domainToolTip(QStringLiteral("*")) << QStringLiteral("Все пользователи");
    QTest::newRow("domain: UID range") << LimitsParser::domainToolTip(QStringLiteral("1000:2000")) << QStringLiteral("Пользователи с UID от 1000 до 2000");
    QTest::newRow("domain: GID") << LimitsParser::domainToolTip(QStringLiteral("@:100")) << QStringLiteral("Группа с GID 100");
    QTest::newRow("type: hard") << LimitsParser::typeToolTip(QStringLiteral(
        "hard")) << QStringLiteral("Это жёсткое ограничение ресурса.<br>Пользователь не может увеличить потребление системного ресурса сверх этого значения.");
}

void RussianTranslationTest::limitTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(text, expected);
}

void RussianTranslationTest::logMessagesUntranslated()
{
    // Has to exist before the lookups, as it collects only what is emitted during its lifetime.
    const WarningCapture capture;
    QVERIFY(GroupInfo::getGroup(QStringLiteral("nosuchgroup")).isEmpty());
    // The u suffix makes the argument an unsigned number, which selects the lookup by GID rather
    // than by name.
    QVERIFY(GroupInfo::getGroup(4242u).isEmpty());
    // Even with LANGUAGE=ru the log texts stay English. The whole list is compared, so an
    // additional warning or a different order fails as well.
    QCOMPARE(capture.warnings(),
             QStringList({QStringLiteral("GroupInfo: unable to find group entry by name: nosuchgroup"),
                          QStringLiteral("GroupInfo: unable to find group entry by gid: 4242")}));
}

/// Called by the launcher once the module is loaded; as QTEST_MAIN would.
extern "C" Q_DECL_EXPORT int kelmoRunRussianTranslationTest(int argc, char **argv)
{
    // Widgets need an application object, so it is created before the tests run and outlives the
    // dialogs they make.
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    RussianTranslationTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "russiantranslationmodule.moc"
