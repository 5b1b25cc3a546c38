/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The demo in Russian, as `./dev.sh demo` shows it: the catalogue is the
// one the build made, found only through the build directory at the head of
// XDG_DATA_DIRS, which ctest sets, with LANGUAGE=ru, before the library is
// loaded. The window is prepared as its screenshot mode prepares it.

#include "groupstab.h"
#include "limitstab.h"
#include "limitstablemodel.h"
#include "mainwindow.h"
#include "newaccounttab.h"
#include "picturetab.h"
#include "screenshots.h"
#include "userstab.h"

#include "demotesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <KelmoUsersQt/userutils.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace
{
/// What a person reads on the widget @p name of @p parent.
QString shownText(const QWidget *parent, const QString &name)
{
    // Looks the widget up by object name at any depth, then lets its type decide which text
    // counts. A null result passes through the casts too, since qobject_cast of null gives null,
    // and ends at the marker below.
    const auto *widget = parent->findChild<QWidget *>(name);
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        return button->text();
    }
    if (const auto *groupBox = qobject_cast<const QGroupBox *>(widget)) {
        return groupBox->title();
    }
    if (const auto *lineEdit = qobject_cast<const QLineEdit *>(widget)) {
        // The placeholder, not text(): on an empty search field the hint is what gets translated.
        return lineEdit->placeholderText();
    }
    // Reached when nothing has that name, and also when the widget is of a type not handled above.
    // The marker makes the caller's QCOMPARE fail with the name in its output instead of
    // dereferencing null.
    return QStringLiteral("<no widget %1>").arg(name);
}

// Reads the header from the model in column order, so columns moved or hidden in the view make no
// difference. A missing view or model gives a one-element marker list, which fails the comparison
// by name.
QStringList headerTexts(const QWidget *parent, const QString &viewName)
{
    QStringList texts;
    const auto *view = parent->findChild<QTreeView *>(viewName);
    if (!view || !view->model()) {
        return {QStringLiteral("<no view %1>").arg(viewName)};
    }
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        texts.append(view->model()->headerData(column, Qt::Horizontal).toString());
    }
    return texts;
}

/// The texts of row @p item in the limit items view of @p tab.
QStringList itemRow(const QWidget *tab, const QString &item)
{
    // The view and its model are used without a null check, so @p tab has to be a page that holds
    // "itemsTreeView".
    const QAbstractItemModel *model = tab->findChild<QTreeView *>(QStringLiteral("itemsTreeView"))->model();
    // Searches down the first column from row 0 and stops at one hit. MatchExactly matters for
    // short names: the default flags match by prefix, so "as" could find a longer item that begins
    // with it.
    const QModelIndexList rows = model->match(model->index(0, 0), Qt::DisplayRole, item, 1, Qt::MatchExactly);
    if (rows.isEmpty()) {
        return {QStringLiteral("<no row %1>").arg(item)};
    }
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column) {
        texts.append(rows.first().siblingAtColumn(column).data().toString());
    }
    return texts;
}
}

// The test functions share one window and do not reset it. Their expected texts rest on the state
// initTestCase() leaves: group "users" and user "alice" selected, the example account filled in
// and a face shown. A test that changes a selection would alter what the later ones read, as Qt
// Test runs the slots in the order they are declared.
class DemoRussianTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void windowAndTabTitles();
    void widgetTexts_data();
    void widgetTexts();
    void headers_data();
    void headers();
    void limitItemsTranslatedAtLoad();
    void tabTitlesFitSideBySide();
    void screenshotsSaved();

private:
    // Null until initTestCase() has prepared the fixture files, so the other functions may
    // dereference it only because a failed initTestCase() keeps them from running.
    std::unique_ptr<MainWindow> m_window;
};

void DemoRussianTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    QVERIFY2(qgetenv("LANGUAGE") == "ru", "run through ctest, which sets LANGUAGE=ru");
    // Not an installed catalogue of the same name: the build's comes first.
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("locale/ru/LC_MESSAGES/kelmo_kcm_users.mo"));
    // Canonical paths resolve symbolic links and dot segments, so two spellings of one file still
    // compare equal.
    QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(QStringLiteral(KELMO_BUILD_CATALOGUE)).canonicalFilePath());

    // The accounts, limits and face that the demo's pictures show.
    QVERIFY(loadAccountDatabases(QStringLiteral("limits")));
    // The limits files and the face are written before the window is constructed, so that whatever
    // it reads, at construction or later, is already in place.
    QVERIFY(SystemFixture::writeLimitsConf(testData(QStringLiteral("limits/limits.conf"))));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("50-groups.conf"), testData(QStringLiteral("demo/50-groups.conf"))));
    QVERIFY(SystemFixture::writeFace(QStringLiteral("face.jpg"), testData(QStringLiteral("icons/exif-rotate90.jpg"))));

    m_window = std::make_unique<MainWindow>();
    // The spy has to exist before wait(), which counts just an emission that arrives while it runs
    // the event loop, five seconds at most by default.
    QSignalSpy loaded(m_window.get(), &MainWindow::loaded);
    m_window->show();
    QVERIFY(loaded.wait());
    // Selecting comes after the loaded signal, when there are rows to select. The choice fixes
    // later expectations: "users" gives the groups page its "да" for a system group, and "alice"
    // gives "users (100)" and the name in the limits heading.
    QVERIFY(m_window->groupsTab()->selectGroup(QStringLiteral("users")));
    QVERIFY(m_window->usersTab()->selectUser(QStringLiteral("alice")));
    m_window->newAccountTab()->fillExample();
    QVERIFY(m_window->pictureTab()->showRandomFace());
}

void DemoRussianTest::cleanupTestCase()
{
    // Destroys the window while the QApplication still exists. Qt Test also calls this after a
    // failed initTestCase(), when the pointer may still be null and reset() does nothing.
    m_window.reset();
}

void DemoRussianTest::windowAndTabTitles()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Демонстрация Kelmo Users"));
    // Collected into one list and compared as a whole, so that a missing, additional or reordered
    // tab fails just as a wrong translation does.
    QStringList titles;
    for (int index = 0; index < m_window->tabWidget()->count(); ++index) {
        titles.append(m_window->tabWidget()->tabText(index));
    }
    QCOMPARE(titles,
             QStringList({QStringLiteral("Пользователи"),
                          QStringLiteral("Группы"),
                          QStringLiteral("Ограничения"),
                          QStringLiteral("Проверка новой учётной записи"),
                          QStringLiteral("Изображение")}));
    const QString status = m_window->statusBar()->currentMessage();
    // The number between prefix and suffix is a measured time and differs from run to run, so the
    // two ends are checked and the whole message is printed on failure.
    QVERIFY2(status.startsWith(QStringLiteral("Учётные записи и группы прочитаны за ")) && status.endsWith(QStringLiteral(" мс")), qPrintable(status));
}

void DemoRussianTest::widgetTexts_data()
{
    // "tab" and "widget" are object names, not visible titles: the first finds the page in the tab
    // widget, the second a widget inside that page.
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("expected");

    // Form texts, texts set by the code, and the library's filter names.
    QTest::newRow("users: record") << "users"
                                   << "recordGroupBox" << QStringLiteral("Учётная запись");
    QTest::newRow("users: search") << "users"
                                   << "filterLineEdit" << QStringLiteral("Поиск");
    QTest::newRow("users: home caption") << "users"
                                         << "homeCaption" << QStringLiteral("Домашний каталог:");
    QTest::newRow("users: primary group") << "users"
                                          << "primaryGroupLabel" << QStringLiteral("users (100)");
    QTest::newRow("users: not a system account") << "users"
                                                 << "systemLabel" << QStringLiteral("нет");
    QTest::newRow("users: choose button") << "users"
                                          << "chooseGroupsButton" << QStringLiteral("Выбрать группы…");
    QTest::newRow("groups: record") << "groups"
                                    << "recordGroupBox" << QStringLiteral("Группа");
    QTest::newRow("groups: GID caption, never translated") << "groups"
                                                           << "gidCaption" << QStringLiteral("GID:");
    QTest::newRow("groups: a system group") << "groups"
                                            << "systemLabel" << QStringLiteral("да");
    QTest::newRow("groups: choose button") << "groups"
                                           << "chooseMembersButton" << QStringLiteral("Выбрать участников…");
    QTest::newRow("limits: subject") << "limits"
                                     << "subjectLabel" << QStringLiteral("Ограничения, действующие для учётной записи alice");
    QTest::newRow("limits: lines") << "limits"
                                   << "linesCaption" << QStringLiteral("Строки настройки в порядке чтения");
    // fillExample() leaves one valid and one invalid name, so this row and the next cover both
    // wordings of the state label.
    QTest::newRow("new account: valid user name") << "new-account"
                                                  << "userNameStateLabel" << QStringLiteral("допустимо");
    QTest::newRow("new account: invalid group name") << "new-account"
                                                     << "groupNameStateLabel" << QStringLiteral("недопустимо");
    QTest::newRow("new account: password") << "new-account"
                                           << "passwordGroupBox" << QStringLiteral("Пароль");
    QTest::newRow("picture: choose button") << "picture"
                                            << "chooseButton" << QStringLiteral("Выбрать изображение…");
    // The path is put together at run time from userIconPath(), so the row holds wherever the
    // fixture keeps its icons. The file name is that of the face written in initTestCase().
    QTest::newRow("picture: source") << "picture"
                                     << "sourceLabel"
                                     << QStringLiteral("Стандартное изображение %1").arg(QDir(UserUtils::userIconPath()).filePath(QStringLiteral("face.jpg")));
}

void DemoRussianTest::widgetTexts()
{
    QFETCH(QString, tab);
    QFETCH(QString, widget);
    QFETCH(QString, expected);

    // The page is found first and the widget within it, because object names repeat between pages:
    // "recordGroupBox" and "systemLabel" are on both users and groups. A search of the whole
    // window would return one of them for both.
    const auto *page = m_window->tabWidget()->findChild<QWidget *>(tab);
    QVERIFY(page);
    QCOMPARE(shownText(page, widget), expected);
}

void DemoRussianTest::headers_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("users") << "users"
                           << "usersTreeView" << QStringList({QStringLiteral("Имя"), QStringLiteral("UID"), QStringLiteral("Системный")});
    // "Системная" agrees with the feminine "группа", while the users' column has the masculine
    // "Системный", so one shared translation could not satisfy both rows.
    QTest::newRow("groups") << "groups"
                            << "groupsTreeView" << QStringList({QStringLiteral("Имя"), QStringLiteral("GID"), QStringLiteral("Системная")});
    QTest::newRow("limit items") << "limits"
                                 << "itemsTreeView"
                                 << QStringList({QStringLiteral("Параметр"),
                                                 QStringLiteral("Описание"),
                                                 QStringLiteral("Значение"),
                                                 QStringLiteral("Сеанс: мягкое"),
                                                 QStringLiteral("Сеанс: жёсткое")});
    QTest::newRow("configured lines") << "limits"
                                      << "linesTreeView"
                                      << QStringList({QStringLiteral("Домен"), QStringLiteral("Тип"), QStringLiteral("Параметр"), QStringLiteral("Значение")});
}

void DemoRussianTest::headers()
{
    QFETCH(QString, tab);
    QFETCH(QString, view);
    QFETCH(QStringList, expected);

    const auto *page = m_window->tabWidget()->findChild<QWidget *>(tab);
    // headerTexts() calls findChild() on the page without checking it, so a wrong page name has to
    // stop here.
    QVERIFY(page);
    QCOMPARE(headerTexts(page, view), expected);
}

void DemoRussianTest::limitItemsTranslatedAtLoad()
{
    // The library translates these while it is loaded, before main() runs:
    // the catalogue must be found from the environment alone.
    // The session columns after them: what a soft limit no line sets gets
    // depends on the machine's init and rules, but the hard "unlimited" of
    // the line is the module's too.
    const QStringList nproc = itemRow(m_window->limitsTab(), QStringLiteral("nproc"));
    // mid(0, 3) keeps the name, the description and the configured value. That value is the plain
    // "-1" here, while the session column checked next puts the same limit into words.
    QCOMPARE(nproc.mid(0, 3), QStringList({QStringLiteral("nproc"), QStringLiteral("Максимальное число процессов."), QStringLiteral("-1")}));
    // value() gives an empty string past the end of the list, where an index operator would be out
    // of range.
    QCOMPARE(nproc.value(LimitsTableModel::SessionHardColumn), QStringLiteral("без ограничения"));
    // No line configures "as", so its third column holds a translated phrase instead of a number.
    QCOMPARE(itemRow(m_window->limitsTab(), QStringLiteral("as")).mid(0, 3),
             QStringList({QStringLiteral("as"), QStringLiteral("Ограничение адресного пространства."), QStringLiteral("не задано")}));
}

void DemoRussianTest::tabTitlesFitSideBySide()
{
    // The Russian titles are half again as long as the English ones; past
    // the window's width the tab bar would hide some behind scroll buttons.
    const QTabBar *tabBar = m_window->tabWidget()->tabBar();
    // Tabs stand in a row, so the last one fitting means they all do. QRect::right() is the last
    // pixel inside the rectangle: in a bar 800 wide, a last tab ending at pixel 799 fits and one
    // ending at 800 does not.
    QVERIFY2(tabBar->tabRect(tabBar->count() - 1).right() < tabBar->width(), "the tab titles do not fit side by side");
}

void DemoRussianTest::screenshotsSaved()
{
    // Kept in the build tree, beside the English ones, for people to look at.
    const QString directory = QStringLiteral(KELMO_SCREENSHOT_DIR);
    // Old pictures go first, so that one left from an earlier run cannot pass for a new one.
    // removeRecursively() also returns true when the directory does not exist, as in a fresh build
    // tree.
    QVERIFY(QDir(directory).removeRecursively());
    QString error;
    const QStringList paths = Screenshots::saveTabs(m_window.get(), m_window->tabWidget(), directory, error);
    // Compared ahead of the number of paths, so that a failed save reports its reason and not just
    // a wrong count.
    QCOMPARE(error, QString());
    QCOMPARE(paths.size(), m_window->tabWidget()->count());
    for (const QString &path : paths) {
        // QFileInfo::size() is 0 for a file that does not exist, so this one check covers both a
        // missing and an empty picture.
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
}

QTEST_MAIN(DemoRussianTest)

#include "demorussiantest.moc"
