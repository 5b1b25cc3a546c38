/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Each warning of the library goes out in the logging category of its
// subsystem, on by default, so that a tool or its user can turn one
// subsystem's warnings off by a filter rule and still see the others'. The
// account records warn in the default category instead, as their interface
// has it: tools that filter or count them there must keep finding them, and
// no rule of the library's own categories may touch them.

#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userinfo.h>

#include "systemfixture.h"
#include "warningcapture.h"

#include <QApplication>
#include <QBitmap>
#include <QLoggingCategory>
#include <QTest>

namespace
{
const QString records = QStringLiteral("default");
const QString icons = QStringLiteral("kelmo.users.icons");
const QString utils = QStringLiteral("kelmo.users.utils");

// What makes the library warn, one warning each.
enum class Trigger {
    AdministratorsGroupMissing,
    PasswdUnreadable,
    PictureTooLarge,
};

struct Warning {
    const char *name;
    Trigger trigger;
    QString category;
    QString text;
};

const QList<Warning> &libraryWarnings()
{
    static const QList<Warning> warnings{
        {"kelmo-admin missing", Trigger::AdministratorsGroupMissing, records, QStringLiteral("GroupInfo: unable to find group entry by name: kelmo-admin")},
        {"passwd unreadable", Trigger::PasswdUnreadable, records, QStringLiteral("UserInfo: unable to open /etc/passwd")},
        // One pixel a side more than the bound of 2^26 pixels lets through.
        {"picture too large",
         Trigger::PictureTooLarge,
         icons,
         QStringLiteral(
             "UserIconDialog: the picture handed in is 8193 x 8193 pixels, larger than a picture may be (256 MiB decoded at most, 67108864 pixels)")},
    };
    return warnings;
}

struct Rules {
    const char *name;
    QString rules;
    // The categories whose warnings the rules turn off.
    QStringList silenced;
};

const QList<Rules> &filterRules()
{
    static const QList<Rules> rules{
        {"no rules", QString(), {}},
        {"icons off", QStringLiteral("kelmo.users.icons.warning=false"), {icons}},
        {"utils off", QStringLiteral("kelmo.users.utils.warning=false"), {utils}},
        {"all of the library's categories off", QStringLiteral("kelmo.users.*.warning=false"), {icons, utils}},
        // The rule that silences the records, with every other warning of
        // the default category.
        {"default category off", QStringLiteral("default.warning=false"), {records}},
    };
    return rules;
}

void fire(Trigger trigger)
{
    switch (trigger) {
    case Trigger::AdministratorsGroupMissing:
        QVERIFY(!UserInfo::getUser(QStringLiteral("alice")).isEmpty());
        break;
    case Trigger::PasswdUnreadable:
        QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, false));
        QVERIFY(UserInfo::getUsers().isEmpty());
        break;
    case Trigger::PictureTooLarge: {
        // One bit a pixel: about 8 MiB, where the bound counts four bytes.
        QBitmap bitmap(8193, 8193);
        bitmap.fill(Qt::color1);
        UserIconDialog dialog;
        dialog.setPixmap(bitmap);
        QVERIFY(dialog.selectedPixmap().isNull());
        break;
    }
    }
}
}

Q_DECLARE_METATYPE(Trigger)

class LoggingCategoriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filterRules_data();
    void filterRules();
};

void LoggingCategoriesTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void LoggingCategoriesTest::init()
{
    QVERIFY(SystemFixture::reset());
    // alice's own group exists, so that the only group missing is the
    // administrators'.
    QVERIFY(SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\n"));
    QVERIFY(SystemFixture::writeGroup("root:x:0:\nalice:x:1000:\n"));
}

void LoggingCategoriesTest::cleanup()
{
    QLoggingCategory::setFilterRules(QString());
}

void LoggingCategoriesTest::filterRules_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("shown");

    for (const Rules &rules : ::filterRules()) {
        for (const Warning &warning : libraryWarnings()) {
            QTest::addRow("%s, %s", warning.name, rules.name)
                << rules.rules << warning.trigger << warning.category << warning.text << !rules.silenced.contains(warning.category);
        }
    }
}

void LoggingCategoriesTest::filterRules()
{
    QFETCH(QString, rules);
    QFETCH(Trigger, trigger);
    QFETCH(QString, category);
    QFETCH(QString, warning);
    QFETCH(bool, shown);

    QLoggingCategory::setFilterRules(rules);
    WarningCapture capture;
    fire(trigger);
    if (QTest::currentTestFailed()) {
        return;
    }
    QStringList texts;
    QStringList categories;
    for (const WarningCapture::Message &message : capture.messages()) {
        texts.append(message.text);
        categories.append(message.category);
    }
    QCOMPARE(texts, shown ? QStringList{warning} : QStringList());
    QCOMPARE(categories, shown ? QStringList{category} : QStringList());
}

QTEST_MAIN(LoggingCategoriesTest)

#include "loggingcategoriestest.moc"
