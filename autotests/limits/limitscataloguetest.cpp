/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include <QTest>

#include <limits>

namespace
{
// The upper bound expected for items that have no narrower maximum of their own.
const int largest = std::numeric_limits<int>::max();
}

// Pins the fixed table of limit items and the static functions that read it. No configuration file
// or parser object is involved: each test passes an item name and compares what comes back. The
// expected table is written out in catalogue_data(), and the other tests check that the map, the
// sorted name list, the tool tips and the value texts agree with it or fall back in a fixed way
// for unknown names.
class LimitsCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueTypeCodes();
    void catalogue_data();
    void catalogue();
    void unknownItem_data();
    void unknownItem();
    void mapMatchesLookups();
    void availableItems();
    void itemToolTip_data();
    void itemToolTip();
    void valueToString_data();
    void valueToString();
};

void LimitsCatalogueTest::valueTypeCodes()
{
    // Stored by tools and in every record read: the numbers themselves count.
    QCOMPARE(int(LimitsParser::Invalid), -1);
    QCOMPARE(int(LimitsParser::Bytes), 0);
    QCOMPARE(int(LimitsParser::Kilobytes), 1);
    QCOMPARE(int(LimitsParser::Minutes), 2);
    QCOMPARE(int(LimitsParser::Number), 3);
    QCOMPARE(int(LimitsParser::Boolean), 4);
    // The checked codes go from 4 to 6, so a Path code worked out by counting on from Boolean
    // would be wrong.
    QCOMPARE(int(LimitsParser::Path), 6);
}

// One row per item, with each descriptor field spelled out as a literal. Value types are given as
// plain numbers, so that a renumbered enum shows up here as well and does not change both sides of
// the comparison at once.
void LimitsCatalogueTest::catalogue_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("defaultType");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<bool>("hardFlag");

    // The item name doubles as the row name. The order and the types of the streamed values must
    // follow the addColumn() calls above, because Qt Test checks them at run time only.
    const auto row = [](const char *item, const char *description, const char *defaultType, int valueType, int minValue, int maxValue, bool hardFlag) {
        QTest::newRow(item) << QString::fromLatin1(item) << QString::fromLatin1(description) << QString::fromLatin1(defaultType) << valueType << minValue
                            << maxValue << hardFlag;
    };
    row("core", "Maximum core file size.", "soft", 1, -1, largest, false);
    row("data", "Maximum data size.", "soft", 1, -1, largest, false);
    row("fsize", "Maximum filesize.", "soft", 1, -1, largest, false);
    row("memlock", "Maximum locked-in-memory address space.", "soft", 1, -1, largest, false);
    row("nofile", "Maximum number of open file descriptors.", "soft", 3, -1, largest, false);
    row("stack", "Maximum stack size.", "soft", 1, -1, largest, false);
    row("cpu", "Maximum CPU time.", "soft", 2, -1, largest, false);
    row("nproc", "Maximum number of processes.", "soft", 3, -1, largest, false);
    row("as", "Address space limit.", "soft", 1, -1, largest, false);
    // Items whose default type is "hard" also have hardFlag set; mapMatchesLookups() checks that
    // the two go together for the whole map.
    row("maxlogins", "Maximum number of logins for this user.", "hard", 3, -1, largest, true);
    row("maxsyslogins", "Maximum number of all logins on system.", "hard", 3, -1, largest, true);
    // A switch: the range is 0 to 1, so -1, the minimum of most other items, lies outside it.
    row("nonewprivs", "Disable acquiring new privileges by invoking prctl(PR_SET_NO_NEW_PRIVS).", "hard", 4, 0, 1, true);
    // Here -1 is an ordinary value inside the range -20 to 19, not the lower end.
    row("priority", "The priority to run user process with.", "soft", 3, -20, 19, false);
    row("locks", "Maximum locked files.", "soft", 3, -1, largest, false);
    row("sigpending", "Maximum number of pending signals.", "soft", 3, -1, largest, false);
    // The one item counted in bytes (type 0). The other sizes are in kilobytes (type 1), which
    // decides the unit valueToString() appends.
    row("msgqueue", "Maximum memory used by POSIX message queues.", "soft", 0, -1, largest, false);
    row("nice", "Maximum nice priority allowed to raise to.", "soft", 3, -20, 19, false);
    row("rtprio", "Maximum realtime priority allowed for non-privileged processes.", "soft", 3, -1, largest, false);
    // A path has no numeric range, so both bounds are -1. An unknown item has the same bounds,
    // which means that only the value type, 6 against -1, tells the two apart.
    row("chroot", "The directory to chroot the user to.", "soft", 6, -1, -1, false);
}

void LimitsCatalogueTest::catalogue()
{
    QFETCH(QString, item);
    QFETCH(QString, description);
    QFETCH(QString, defaultType);
    QFETCH(int, valueType);
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(bool, hardFlag);

    const FieldDescriptor descriptor = LimitsParser::fieldDescriptor(item);
    QCOMPARE(descriptor.minValue, minValue);
    QCOMPARE(descriptor.maxValue, maxValue);
    QCOMPARE(descriptor.valueType, valueType);
    QCOMPARE(descriptor.hardFlag, hardFlag);
    QCOMPARE(descriptor.defaultType, defaultType);
    QCOMPARE(descriptor.description, description);
    // valueType() is a second way to the same number and must not drift from the descriptor.
    QCOMPARE(LimitsParser::valueType(item), valueType);
}

// Names that must not be found. Lookup is exact: neither case nor surrounding space is adjusted,
// so "Core" and " core" are as unknown as "rss".
void LimitsCatalogueTest::unknownItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("not an item") << QStringLiteral("rss");
    QTest::newRow("other case") << QStringLiteral("Core");
    QTest::newRow("upper case") << QStringLiteral("NOFILE");
    QTest::newRow("surrounding space") << QStringLiteral(" core");
    QTest::newRow("empty") << QString();
}

void LimitsCatalogueTest::unknownItem()
{
    QFETCH(QString, item);
    const FieldDescriptor descriptor = LimitsParser::fieldDescriptor(item);
    QCOMPARE(descriptor.minValue, -1);
    QCOMPARE(descriptor.maxValue, -1);
    QCOMPARE(descriptor.valueType, -1);
    QCOMPARE(descriptor.hardFlag, false);
    // isNull() is stricter than a comparison with an empty text: the strings must never have been
    // set.
    QVERIFY(descriptor.defaultType.isNull());
    QVERIFY(descriptor.description.isNull());
    QCOMPARE(LimitsParser::valueType(item), int(LimitsParser::Invalid));
    // Asked after the lookups, so an entry that a lookup had inserted for the missing key would be
    // noticed.
    QVERIFY(!LimitsParser::m_fieldDescriptionsMap.contains(item));
}

void LimitsCatalogueTest::mapMatchesLookups()
{
    // Tools may read the map directly; it must say what the lookups say.
    QCOMPARE(LimitsParser::m_fieldDescriptionsMap.size(), 19);
    // The loop sees only what is in the map, so a missing item would pass unnoticed without the
    // size check before it. A new item needs that number raised, as well as a row in
    // catalogue_data() and a name in availableItems().
    for (auto it = LimitsParser::m_fieldDescriptionsMap.cbegin(); it != LimitsParser::m_fieldDescriptionsMap.cend(); ++it) {
        const FieldDescriptor descriptor = LimitsParser::fieldDescriptor(it.key());
        QCOMPARE(it->valueType, descriptor.valueType);
        QCOMPARE(it->description, descriptor.description);
        QCOMPARE(it->hardFlag, it->defaultType == QLatin1String("hard"));
    }
}

// The list comparison depends on order: names are expected alphabetically, not in the order of the
// catalogue rows, where "core" comes first.
void LimitsCatalogueTest::availableItems()
{
    const QStringList expected{
        QStringLiteral("as"),       QStringLiteral("chroot"), QStringLiteral("core"),       QStringLiteral("cpu"),          QStringLiteral("data"),
        QStringLiteral("fsize"),    QStringLiteral("locks"),  QStringLiteral("maxlogins"),  QStringLiteral("maxsyslogins"), QStringLiteral("memlock"),
        QStringLiteral("msgqueue"), QStringLiteral("nice"),   QStringLiteral("nofile"),     QStringLiteral("nonewprivs"),   QStringLiteral("nproc"),
        QStringLiteral("priority"), QStringLiteral("rtprio"), QStringLiteral("sigpending"), QStringLiteral("stack"),
    };
    QCOMPARE(LimitsParser::availableItems(), expected);
}

void LimitsCatalogueTest::itemToolTip_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("nice") << QStringLiteral("nice") << QStringLiteral("Maximum nice priority allowed to raise to.");
    QTest::newRow("chroot") << QStringLiteral("chroot") << QStringLiteral("The directory to chroot the user to.");
    // An unknown name is handed back unchanged as its own tool tip, so a caller has something to
    // show unless the name itself is empty.
    QTest::newRow("unknown") << QStringLiteral("rss") << QStringLiteral("rss");
    QTest::newRow("other case") << QStringLiteral("Nice") << QStringLiteral("Nice");
    QTest::newRow("empty") << QString() << QString();
}

void LimitsCatalogueTest::itemToolTip()
{
    QFETCH(QString, item);
    QFETCH(QString, toolTip);
    QCOMPARE(LimitsParser::itemToolTip(item), toolTip);
}

// The item's value type picks the form of the text: a number with a unit, a switch word, or the
// bare value. The rows go through these in turn and end with items that have no type.
void LimitsCatalogueTest::valueToString_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");

    QTest::newRow("bytes") << QVariant(100) << QStringLiteral("msgqueue") << QStringLiteral("100 Bytes");
    QTest::newRow("kilobytes") << QVariant(1024) << QStringLiteral("stack") << QStringLiteral("1024 KB");
    QTest::newRow("minutes") << QVariant(30) << QStringLiteral("cpu") << QStringLiteral("30 Minutes");
    // -1 gets its unit like any other number; it is not replaced by a word such as "unlimited".
    QTest::newRow("no limit is a number too") << QVariant(-1) << QStringLiteral("core") << QStringLiteral("-1 KB");
    // KLocalizedString would group the digits of an int: "2,147,483,647".
    QTest::newRow("largest, not grouped") << QVariant(largest) << QStringLiteral("data") << QStringLiteral("2147483647 KB");
    QTest::newRow("largest bytes") << QVariant(largest) << QStringLiteral("msgqueue") << QStringLiteral("2147483647 Bytes");
    QTest::newRow("long minutes") << QVariant(100000) << QStringLiteral("cpu") << QStringLiteral("100000 Minutes");
    QTest::newRow("numeric text") << QVariant(QStringLiteral("64")) << QStringLiteral("fsize") << QStringLiteral("64 KB");
    // For items with a unit the value is taken as an int, and text that does not convert counts as
    // 0. The unit is still appended, giving "0 KB".
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("lots")) << QStringLiteral("data") << QStringLiteral("0 KB");
    QTest::newRow("invalid value") << QVariant() << QStringLiteral("as") << QStringLiteral("0 KB");

    QTest::newRow("switch on") << QVariant(1) << QStringLiteral("nonewprivs") << QStringLiteral("Enabled");
    QTest::newRow("switch off") << QVariant(0) << QStringLiteral("nonewprivs") << QStringLiteral("Disabled");
    // Only 1 reads as enabled. Testing for non-zero would turn 2 and -1 into "Enabled".
    QTest::newRow("switch at 2") << QVariant(2) << QStringLiteral("nonewprivs") << QStringLiteral("Disabled");
    QTest::newRow("switch at -1") << QVariant(-1) << QStringLiteral("nonewprivs") << QStringLiteral("Disabled");

    QTest::newRow("count") << QVariant(4096) << QStringLiteral("nofile") << QStringLiteral("4096");
    QTest::newRow("large count") << QVariant(largest) << QStringLiteral("nproc") << QStringLiteral("2147483647");
    QTest::newRow("negative count") << QVariant(-20) << QStringLiteral("nice") << QStringLiteral("-20");
    QTest::newRow("path") << QVariant(QStringLiteral("/srv/ftp")) << QStringLiteral("chroot") << QStringLiteral("/srv/ftp");
    // Without a known type there is no unit to add, so the value's own text is returned: 5 becomes
    // "5".
    QTest::newRow("unknown item") << QVariant(5) << QStringLiteral("rss") << QStringLiteral("5");
    QTest::newRow("unknown item, text") << QVariant(QStringLiteral("a b")) << QStringLiteral("Core") << QStringLiteral("a b");
    // Unlike "invalid value" above, no number is forced here: an invalid value for an unknown item
    // gives an empty text, not "0".
    QTest::newRow("unknown item, invalid value") << QVariant() << QStringLiteral("rss") << QString();
}

void LimitsCatalogueTest::valueToString()
{
    QFETCH(QVariant, value);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QCOMPARE(LimitsParser::valueToString(value, item), text);
}

// Needs no display, since only static functions and plain values are used.
QTEST_GUILESS_MAIN(LimitsCatalogueTest)

#include "limitscataloguetest.moc"
