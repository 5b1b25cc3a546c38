/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Runs with LANGUAGE=x-test and a catalogue in which every text reads
// "xx<source text>xx" (data/x-test.po).

#include <KelmoUsersQt/limitsparser.h>

#include "systemfixture.h"
#include "warningcapture.h"

#include <KLocalizedString>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <clocale>
#include <string>

#include <unistd.h>

namespace
{
// Taken while the test program starts, after the library was loaded and
// before QCoreApplication sets the locale from the environment.
const std::string localeAfterLoad = std::setlocale(LC_ALL, nullptr);

// Builds the text the test catalogue should give: "Enabled" becomes "xxEnabledxx". KI18n falls
// back to the bare source text when it finds no translation, so a missed one shows up as a
// mismatch. Arguments are already filled in by the caller, as in xx("100 Bytes"), because the
// markers stand only at the two ends.
QString xx(const QString &text)
{
    return QStringLiteral("xx") + text + QStringLiteral("xx");
}
}

// Qt Test runs the slots in the order declared, calling a _data slot just before its test. They
// share KI18n's process-wide language setting, which only the last one changes and then restores.
class LimitsTranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadingKeepsProcessLocale();
    void loadingIsQuiet_data();
    void loadingIsQuiet();
    void i18nWarningsAfterLoad();
    void catalogueTranslatedAtLoad();
    void texts_data();
    void texts();
    void errorText();
    void languageChangeLater();
};

void LimitsTranslationTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // A failure here makes Qt Test skip the other slots, so a run outside ctest gives this one
    // message instead of a mismatch for each xx() text. An unset variable reads as empty and fails
    // too.
    QVERIFY2(qgetenv("LANGUAGE") == "x-test", "run through ctest, which sets LANGUAGE=x-test and XDG_DATA_DIRS for the test catalogue");
}

void LimitsTranslationTest::loadingKeepsProcessLocale()
{
    // Compares the value saved during static initialization, because asking setlocale() now would
    // show what QCoreApplication has set since. A C program starts in "C", so another name would
    // mean that something switched the locale during loading.
    QCOMPARE(QString::fromStdString(localeAfterLoad), QStringLiteral("C"));
}

void LimitsTranslationTest::loadingIsQuiet_data()
{
    // Variables taken out of the child's environment; "localeName", if not empty, becomes its
    // LC_ALL.
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QString>("localeName");

    QTest::newRow("locale of the environment") << QStringList() << QString();
    // LC_ALL overrides LANG and the single LC_ variables, so setting this one is enough to make
    // the lookup fail.
    QTest::newRow("locale not installed") << QStringList() << QStringLiteral("xx_XX.UTF-8");
    // The message locale is looked up in LC_ALL, then LC_MESSAGES, then LANG, so all three have to
    // go.
    QTest::newRow("no locale at all") << QStringList({QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"), QStringLiteral("LANG")}) << QString();
}

void LimitsTranslationTest::loadingIsQuiet()
{
    QFETCH(QStringList, unset);
    QFETCH(QString, localeName);

    // Translating before the application object exists makes KI18n warn,
    // which every tool linking the library would print when it starts; and
    // an environment without a usable locale must not upset the load. A
    // second run of this program only lists its test functions: loading the
    // library is all it does with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : unset) {
        environment.remove(name);
    }
    if (!localeName.isEmpty()) {
        environment.insert(QStringLiteral("LC_ALL"), localeName);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    // Also false when the program could not be started, so that needs no check of its own.
    QVERIFY(program.waitForFinished());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // Looks only for KI18n's own messages: other output on stderr, such as a complaint about the
    // missing locale, does not fail the test.
    QVERIFY2(!errors.contains(QLatin1String("kf.i18n")) && !errors.contains(QLatin1String("KCatalog")), qPrintable(errors));
    // Shows that the child got through loading and printed its list; without this, silence on
    // stderr would prove little. Renaming that slot means changing the text here.
    QVERIFY(program.readAllStandardOutput().contains("catalogueTranslatedAtLoad()"));
}

void LimitsTranslationTest::i18nWarningsAfterLoad()
{
    // KI18n's warnings were held back only while the catalogue was built.
    const WarningCapture capture;
    // Converting an empty KLocalizedString is a simple way to provoke a KI18n warning. The capture
    // has to exist before this call, and were warnings still held back its list would be empty.
    const QString emptyMessage = KLocalizedString().toString();
    Q_UNUSED(emptyMessage)
    QCOMPARE(capture.warnings(), QStringList({QStringLiteral("Trying to convert empty KLocalizedString to QString.")}));
}

void LimitsTranslationTest::catalogueTranslatedAtLoad()
{
    // Translated while the process locale was still "C", under which
    // gettext ignores LANGUAGE.
    QCOMPARE(LimitsParser::itemToolTip(QStringLiteral("core")), xx(QStringLiteral("Maximum core file size.")));
    QCOMPARE(LimitsParser::fieldDescriptor(QStringLiteral("chroot")).description, xx(QStringLiteral("The directory to chroot the user to.")));
    const QStringList items = LimitsParser::availableItems();
    // Keeps the loop below from passing on an empty or shortened list; adding an item means
    // raising this number.
    QCOMPARE(items.size(), 19);
    for (const QString &item : items) {
        // value() gives a default-constructed entry for an unknown key, whose empty description
        // fails the check below, so an item without an entry is caught as well.
        const QString description = LimitsParser::m_fieldDescriptionsMap.value(item).description;
        QVERIFY2(description.startsWith(QLatin1String("xx")) && description.endsWith(QLatin1String("xx")),
                 qPrintable(item + QLatin1String(": ") + description));
    }
    // Only the descriptions are translated.
    QCOMPARE(LimitsParser::fieldDescriptor(QStringLiteral("maxlogins")).defaultType, QStringLiteral("hard"));
    // This tooltip is the item name itself, without markers.
    QCOMPARE(LimitsParser::itemToolTip(QStringLiteral("rss")), QStringLiteral("rss"));
}

// The library is called here, while the rows are built, so the language in force at this moment
// decides "text"; texts() only compares the finished strings.
void LimitsTranslationTest::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The item chooses the unit: the same kind of number reads as bytes for "msgqueue", KB for
    // "core" and minutes for "cpu".
    QTest::newRow("bytes") << LimitsParser::valueToString(100, QStringLiteral("msgqueue")) << xx(QStringLiteral("100 Bytes"));
    // The largest 32-bit int must come out with all its digits and no group separators.
    QTest::newRow("kilobytes") << LimitsParser::valueToString(2147483647, QStringLiteral("core")) << xx(QStringLiteral("2147483647 KB"));
    QTest::newRow("minutes") << LimitsParser::valueToString(30, QStringLiteral("cpu")) << xx(QStringLiteral("30 Minutes"));
    QTest::newRow("enabled") << LimitsParser::valueToString(1, QStringLiteral("nonewprivs")) << xx(QStringLiteral("Enabled"));
    QTest::newRow("disabled") << LimitsParser::valueToString(0, QStringLiteral("nonewprivs")) << xx(QStringLiteral("Disabled"));
    // Without a unit there is nothing to translate, so the expected text carries no markers.
    QTest::newRow("number") << LimitsParser::valueToString(4096, QStringLiteral("nofile")) << QStringLiteral("4096");

    QTest::newRow("UID range") << LimitsParser::domainToolTip(QStringLiteral("1000:2000")) << xx(QStringLiteral("User UID range from 1000 to 2000"));
    QTest::newRow("UID minimum") << LimitsParser::domainToolTip(QStringLiteral("1000:")) << xx(QStringLiteral("Users with UID greater than or equal to 1000"));
    // An empty left side means exactly this ID, not "up to" it: ":1000" is UID 1000 alone, while
    // "1000:" above is open-ended.
    QTest::newRow("exact UID") << LimitsParser::domainToolTip(QStringLiteral(":1000")) << xx(QStringLiteral("User with UID equal to 1000"));
    QTest::newRow("GID range") << LimitsParser::domainToolTip(QStringLiteral("@1:2")) << xx(QStringLiteral("Group GID range from 1 to 2"));
    QTest::newRow("GID minimum") << LimitsParser::domainToolTip(QStringLiteral("@1:")) << xx(QStringLiteral("Groups with GID greater than or equal to 1"));
    QTest::newRow("exact GID") << LimitsParser::domainToolTip(QStringLiteral("@:2")) << xx(QStringLiteral("Group with GID equal to 2"));
    QTest::newRow("all users") << LimitsParser::domainToolTip(QStringLiteral("*")) << xx(QStringLiteral("All users"));
    // The "@" only marks a group and is dropped from the name shown.
    QTest::newRow("group name") << LimitsParser::domainToolTip(QStringLiteral("@staff")) << xx(QStringLiteral("Group name: \"staff\""));
    QTest::newRow("user name") << LimitsParser::domainToolTip(QStringLiteral("ftp")) << xx(QStringLiteral("User name: \"ftp\""));

    QTest::newRow("soft") << LimitsParser::typeToolTip(QStringLiteral("soft"))
                          << xx(QStringLiteral("This is the soft resource limit.<br>This type of limits is used by default and can be changed by the user."));
    QTest::newRow("hard") << LimitsParser::typeToolTip(QStringLiteral(
        "hard")) << xx(QStringLiteral("This is the hard resource limit.<br>The user cannot raise his requirement of system resource above this value."));
    QTest::newRow("both") << LimitsParser::typeToolTip(QStringLiteral("-"))
                          << xx(QStringLiteral("Enforcing both soft and hard resource limits together.<br>This means, that this limit is used by default and "
                                               "cannot be changed upward by user."));
    // An unknown type comes back as it was given, hence no xx().
    QTest::newRow("other type") << LimitsParser::typeToolTip(QStringLiteral("maybe")) << QStringLiteral("maybe");
}

void LimitsTranslationTest::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void LimitsTranslationTest::errorText()
{
    QVERIFY(SystemFixture::reset());
    QVERIFY(SystemFixture::setReadable(SystemFixture::LimitsConf, false));
    LimitsParser parser;
    QString error;
    QVERIFY(!parser.readLimitsConf(error));
    // The markers enclose the whole sentence, with the path and the system's reason inserted
    // between them.
    QCOMPARE(error, xx(QStringLiteral("Unable to open file \"/etc/security/limits.conf\": Permission denied.")));

    // Reading /proc/self/mem at its start fails with EIO.
    QVERIFY(SystemFixture::reset());
    const QByteArray link = QFile::encodeName(SystemFixture::path(SystemFixture::LimitsDropIns) + QStringLiteral("/mem.conf"));
    // The link opens without trouble and only reading fails, which leads to the "Unable to read"
    // text instead of the "Unable to open" one above.
    QCOMPARE(::symlink("/proc/self/mem", link.constData()), 0);
    QVERIFY(!parser.readLimitsConf(error));
    // The message names the resolved target, not mem.conf, and /proc/self resolves to the process
    // ID: process 4321 would give "/proc/4321/mem".
    QCOMPARE(error, xx(QStringLiteral("Unable to read file \"/proc/%1/mem\": Input/output error.").arg(QCoreApplication::applicationPid())));
    QVERIFY(SystemFixture::reset());
}

void LimitsTranslationTest::languageChangeLater()
{
    // The type table is filled on first use, the catalogue at load; the rest
    // follows the language of the moment.
    const QString soft = LimitsParser::typeToolTip(QStringLiteral("soft"));
    // Overrides LANGUAGE for the whole process. The source texts are in English, so anything
    // translated from here on comes out without markers.
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    QCOMPARE(LimitsParser::itemToolTip(QStringLiteral("core")), xx(QStringLiteral("Maximum core file size.")));
    // The text was fetched before the switch, so the table is sure to be filled under x-test even
    // when this slot runs alone.
    QCOMPARE(LimitsParser::typeToolTip(QStringLiteral("soft")), soft);
    QCOMPARE(LimitsParser::valueToString(30, QStringLiteral("cpu")), QStringLiteral("30 Minutes"));
    QCOMPARE(LimitsParser::domainToolTip(QStringLiteral("*")), QStringLiteral("All users"));
    // Drops the override, so LANGUAGE=x-test applies again; the check after it shows that texts
    // translated on each call follow the change back as well.
    KLocalizedString::clearLanguages();
    QCOMPARE(LimitsParser::domainToolTip(QStringLiteral("*")), xx(QStringLiteral("All users")));
}

// Generates a main() with a QCoreApplication, so no display is needed. The same main() handles
// "-functions" in the child that loadingIsQuiet() starts.
QTEST_GUILESS_MAIN(LimitsTranslationTest)

#include "limitstranslationtest.moc"
