/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The display texts of SessionLimits' values and settings: setrlimit()'s
// numbers in the units that limits.conf gives each item, where exact.

#include <KelmoUsersQt/sessionlimits.h>

#include <QTest>

// Checks the texts that SessionLimits::valueText() and settingText() give for limits and settings,
// comparing them exactly with expected strings. Qt Test calls each _data slot first to fill a
// table, then runs the slot of the same name once per row, which fetches its columns by name and
// makes the comparison. The inherited and unlimited states have a table of their own, crossed with
// every item of resourceItems(). The metatype declaration lets the State enum be the type of a
// column in that table.
Q_DECLARE_METATYPE(SessionLimits::Value::State)

namespace
{
// Takes the raw number as setrlimit() has it, not the figure on a limits.conf line: 8 MB of stack
// is 8388608 here, not 8192.
SessionLimits::Value limited(quint64 number)
{
    SessionLimits::Value value;
    value.state = SessionLimits::Value::Limited;
    value.number = number;
    return value;
}
}

class SessionLimitsTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pairing goes by name alone, so a test slot and its _data slot must be renamed together.
    void valueText_data();
    void valueText();
    void stateText_data();
    void stateText();
    void settingText_data();
    void settingText();
};

void SessionLimitsTextsTest::valueText_data()
{
    QTest::addColumn<QString>("item");
    // A row's values must have exactly the column's type, hence the quint64() around each plain
    // literal below.
    QTest::addColumn<quint64>("number");
    QTest::addColumn<QString>("expected");

    // KB items: the module multiplies the line's KB by 1024.
    QTest::newRow("fsize in KB") << QStringLiteral("fsize") << quint64(1024 * 1024) << QStringLiteral("1024 KB");
    QTest::newRow("stack of init") << QStringLiteral("stack") << quint64(8388608) << QStringLiteral("8192 KB");
    // Zero is a real limit and divides evenly, so it keeps its unit.
    QTest::newRow("core 0") << QStringLiteral("core") << quint64(0) << QStringLiteral("0 KB");
    // Beyond any int, as the largest KB value a line may give.
    QTest::newRow("fsize, largest") << QStringLiteral("fsize") << quint64(18446744073709548544ULL) << QStringLiteral("18014398509481981 KB");
    // An inherited or init's size need not be whole KB: never rounded.
    QTest::newRow("data, not whole KB") << QStringLiteral("data") << quint64(1000) << QStringLiteral("1000 bytes");
    // 819200 is exactly 800 * 1024, yet stays in bytes because the unit follows the item, not the
    // number.
    QTest::newRow("msgqueue in bytes") << QStringLiteral("msgqueue") << quint64(819200) << QStringLiteral("819200 bytes");
    QTest::newRow("cpu in minutes") << QStringLiteral("cpu") << quint64(600) << QStringLiteral("10 Minutes");
    // 90 leaves 30 after one whole minute, so the text falls back to seconds.
    QTest::newRow("cpu, not whole minutes") << QStringLiteral("cpu") << quint64(90) << QStringLiteral("90 seconds");
    // RLIMIT_NICE is 20 minus the nice level.
    QTest::newRow("nice -20") << QStringLiteral("nice") << quint64(40) << QStringLiteral("-20");
    QTest::newRow("nice 19") << QStringLiteral("nice") << quint64(1) << QStringLiteral("19");
    // 20 - 0 gives 20, one past the weakest nice level of 19, and is still shown as a level.
    QTest::newRow("nice of init") << QStringLiteral("nice") << quint64(0) << QStringLiteral("20");
    // 20 - 41 would be -21, below the lowest level of -20, so the raw number is shown instead.
    QTest::newRow("nice beyond the levels") << QStringLiteral("nice") << quint64(41) << QStringLiteral("41");
    QTest::newRow("rttime in microseconds") << QStringLiteral("rttime") << quint64(500000) << QStringLiteral("500000 µs");
    QTest::newRow("nofile, a count") << QStringLiteral("nofile") << quint64(4096) << QStringLiteral("4096");
    // Two below 2^64: a signed conversion on the way would show -2.
    QTest::newRow("nproc, beyond int") << QStringLiteral("nproc") << quint64(18446744073709551614ULL) << QStringLiteral("18446744073709551614");
    QTest::newRow("rtprio, raw") << QStringLiteral("rtprio") << quint64(50) << QStringLiteral("50");
    // 1024 would be a whole KB, but without a known unit the number stays bare.
    QTest::newRow("unknown item") << QStringLiteral("frobs") << quint64(1024) << QStringLiteral("1024");
}

void SessionLimitsTextsTest::valueText()
{
    QFETCH(QString, item);
    QFETCH(quint64, number);
    QFETCH(QString, expected);

    QCOMPARE(SessionLimits::valueText(item, limited(number)), expected);
}

void SessionLimitsTextsTest::stateText_data()
{
    QTest::addColumn<SessionLimits::Value::State>("state");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inherited") << SessionLimits::Value::Inherited << QStringLiteral("inherited");
    QTest::newRow("unlimited") << SessionLimits::Value::Unlimited << QStringLiteral("unlimited");
}

// The number means nothing unless the value is Limited, for every item.
void SessionLimitsTextsTest::stateText()
{
    QFETCH(SessionLimits::Value::State, state);
    QFETCH(QString, expected);

    for (const QString &item : SessionLimits::resourceItems()) {
        // The number stays at 1024 after the state changes, so a text that ignored the state would
        // show it, as "1 KB" for fsize.
        SessionLimits::Value value = limited(1024);
        value.state = state;
        QCOMPARE(SessionLimits::valueText(item, value), expected);
    }
}

void SessionLimitsTextsTest::settingText_data()
{
    QTest::addColumn<QString>("item");
    // QVariant lets one table hold int, bool, string and unset values.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("priority") << QStringLiteral("priority") << QVariant(5) << QStringLiteral("5");
    QTest::newRow("negative priority") << QStringLiteral("priority") << QVariant(-10) << QStringLiteral("-10");
    QTest::newRow("nonewprivs on") << QStringLiteral("nonewprivs") << QVariant(true) << QStringLiteral("Enabled");
    QTest::newRow("nonewprivs off") << QStringLiteral("nonewprivs") << QVariant(false) << QStringLiteral("Disabled");
    QTest::newRow("chroot") << QStringLiteral("chroot") << QVariant(QStringLiteral("/srv/jail")) << QStringLiteral("/srv/jail");
    QTest::newRow("maxlogins") << QStringLiteral("maxlogins") << QVariant(4) << QStringLiteral("4");
    // 0 is a limit in its own right and must not read like -1, which means no limit.
    QTest::newRow("maxlogins 0") << QStringLiteral("maxlogins") << QVariant(0) << QStringLiteral("0");
    QTest::newRow("no login limit") << QStringLiteral("maxlogins") << QVariant(-1) << QStringLiteral("unlimited");
    QTest::newRow("no system login limit") << QStringLiteral("maxsyslogins") << QVariant(-1) << QStringLiteral("unlimited");
    // -1 is no limit of logins only; a priority of -1 is a nice level.
    QTest::newRow("priority -1") << QStringLiteral("priority") << QVariant(-1) << QStringLiteral("-1");
    for (const char *item : {"priority", "nonewprivs", "chroot", "maxlogins"}) {
        // An invalid QVariant stands for a setting that is not set, whatever type the item
        // otherwise has. The item goes into the row's name to tell the four rows apart.
        QTest::addRow("%s inherited", item) << QString::fromLatin1(item) << QVariant() << QStringLiteral("inherited");
    }
}

void SessionLimitsTextsTest::settingText()
{
    QFETCH(QString, item);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    SessionLimits::Setting setting;
    setting.value = value;
    QCOMPARE(SessionLimits::settingText(item, setting), expected);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SessionLimitsTextsTest)

#include "sessionlimitstextstest.moc"
