/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "jsonwriter.h"

#include <KelmoUsersQt/sessionlimits.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

// Checks the exact bytes that JsonWriter produces for texts, file names, numbers and whole
// documents, and that the values survive being read back. The data-driven tests take their rows
// from the function of the same name ending in _data, which QtTest runs first. Texts and the
// layout are parsed again with Qt's own JSON parser, so the writer isn't judged only by its own
// idea of the format.
class JsonWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strings_data();
    void strings();
    void names_data();
    void names();
    void numbersKeepEveryDigit_data();
    void numbersKeepEveryDigit();
    void layout();
};

// A null "parsed" means that the parser must return the text unchanged; only the last row sets it.
void JsonWriterTest::strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // What a parser makes of it again, where that is not the text itself.
    QTest::addColumn<QString>("parsed");

    QTest::newRow("plain") << QStringLiteral("alice") << QByteArray("\"alice\"") << QString();
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"") << QString();
    QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t") << QByteArray("\"\\b\\f\\n\\r\\t\"") << QString();
    // Every other control character, DEL and the C1 ones as \u00XX.
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray("\"\\u0000\"") << QString();
    QTest::newRow("escape and unit separator") << QStringLiteral("\x1b[31m\x1f") << QByteArray("\"\\u001b[31m\\u001f\"") << QString();
    QTest::newRow("DEL and C1") << QString(QString(QChar(0x7F)) + QChar(0x9B) + QChar(0x80)) << QByteArray("\"\\u007f\\u009b\\u0080\"") << QString();
    // Not controls: written as UTF-8, as they are.
    QTest::newRow("slash and no-break space") << QString(QStringLiteral("/etc/") + QChar(0xA0)) << QByteArray("\"/etc/\xc2\xa0\"") << QString();
    QTest::newRow("Cyrillic") << QStringLiteral("пользователь")
                              << QByteArray("\"\xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb7\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8c\"")
                              << QString();
    // One character outside the basic plane is two surrogates in a QString, but must come out as a
    // single sequence of four UTF-8 bytes. In the row after it, the expected JSON holds an escaped
    // backslash, so the parser gives back a visible backslash followed by "xe9".
    QTest::newRow("astral plane") << QString::fromUcs4(U"\U0001F600") << QByteArray("\"\xf0\x9f\x98\x80\"") << QString();
    // A byte of a file name that is not UTF-8, in a message.
    QTest::newRow("byte of a name") << SessionLimits::fromLocalBytes("caf\xe9.conf") << QByteArray("\"caf\\\\xe9.conf\"") << QStringLiteral("caf\\xe9.conf");
}

// Compares the bytes written for the text alone, then uses the text as both key and value of a
// document, so that escaping is checked in both positions.
void JsonWriterTest::strings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QString, parsed);

    QCOMPARE(JsonWriter::oneLine(JsonWriter::text(text)), expected);

    // As a member of a document, which a parser reads back.
    const JsonWriter::Json root = {{JsonWriter::text(text).get<std::string>(), JsonWriter::text(text)}};
    const QByteArray written = JsonWriter::document(root);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(written, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Tests for null and not for empty, so a row could still expect an empty string.
    const QString back = parsed.isNull() ? text : parsed;
    QCOMPARE(document.object().value(back).toString(), back);
    // Exactly one key, equal to the text: the key was neither changed nor split.
    QCOMPARE(document.object().keys(), QStringList{back});
}

// The expected output is a JSON string where the bytes are valid UTF-8, and otherwise an object
// holding them in hexadecimal. In "636166e92e636f6e66", 636166 is "caf", e9 the byte that isn't
// UTF-8, and 2e636f6e66 is ".conf".
void JsonWriterTest::names_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ASCII") << QByteArray("/etc/security/limits.conf") << QByteArray("\"/etc/security/limits.conf\"");
    QTest::newRow("UTF-8") << QByteArray("j\xc3\xb6rg") << QByteArray("\"j\xc3\xb6rg\"");
    QTest::newRow("control character") << QByteArray("a\x1b") << QByteArray("\"a\\u001b\"");
    // Not UTF-8: the bytes, which a string could not carry back.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.conf") << QByteArray("{\"bytes\": \"636166e92e636f6e66\"}");
    // 0xd0 opens a sequence of two bytes, but the second is missing.
    QTest::newRow("cut UTF-8") << QByteArray("\xd0") << QByteArray("{\"bytes\": \"d0\"}");
    // The payload bits of c0 af add up to 0x2f, the slash, which UTF-8 allows only as a single
    // byte. Read leniently, it would come back as a different name.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("{\"bytes\": \"c0af\"}");
    // These three bytes decode to U+DCE9, a lone low surrogate, which UTF-8 does not permit.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << QByteArray("{\"bytes\": \"edb3a9\"}");
}

// Any name is written so that its bytes come back.
void JsonWriterTest::names()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    const JsonWriter::Json name = JsonWriter::name(bytes);
    QCOMPARE(JsonWriter::oneLine(name), expected);
    // Undoes whichever form was chosen: the string's own bytes, or the hexadecimal digits under
    // "bytes".
    const QByteArray back = name.is_string() ? QByteArray::fromStdString(name.get<std::string>())
                                             : QByteArray::fromHex(QByteArray::fromStdString(name["bytes"].get<std::string>()));
    QCOMPARE(back, bytes);
    // The library's text of the name gives the same bytes back too.
    QCOMPARE(SessionLimits::localBytes(SessionLimits::fromLocalBytes(bytes)), bytes);
}

// A signedValue of 0 tells the test to use unsignedValue, so each row fills just one of the two
// and "zero" goes through the unsigned type.
void JsonWriterTest::numbersKeepEveryDigit_data()
{
    QTest::addColumn<quint64>("unsignedValue");
    QTest::addColumn<qint64>("signedValue");
    QTest::addColumn<QByteArray>("expected");

    // A double would round the first two to 2^64.
    QTest::newRow("RLIM_INFINITY - 1") << quint64(18446744073709551614ULL) << qint64(0) << QByteArray("18446744073709551614");
    // Doubles just below 2^64 are 2048 apart, so this value lies halfway between two of them and
    // is rounded up to 2^64.
    QTest::newRow("2^64 - 1024") << quint64(18446744073709550592ULL) << qint64(0) << QByteArray("18446744073709550592");
    // The first whole number a double can't hold; it would turn into 9007199254740992.
    QTest::newRow("2^53 + 1") << quint64(9007199254740993ULL) << qint64(0) << QByteArray("9007199254740993");
    QTest::newRow("zero") << quint64(0) << qint64(0) << QByteArray("0");
    QTest::newRow("negative") << quint64(0) << qint64(-20) << QByteArray("-20");
    QTest::newRow("smallest") << quint64(0) << std::numeric_limits<qint64>::min() << QByteArray("-9223372036854775808");
}

void JsonWriterTest::numbersKeepEveryDigit()
{
    QFETCH(quint64, unsignedValue);
    QFETCH(qint64, signedValue);
    QFETCH(QByteArray, expected);

    // The explicit 64-bit types keep the value an integer, signed or unsigned, on its way into the
    // writer.
    const JsonWriter::Json number = signedValue != 0 ? JsonWriter::Json(std::int64_t(signedValue)) : JsonWriter::Json(std::uint64_t(unsignedValue));
    // The number is wrapped in an array to make a document, so for 0 the whole output is "[", then
    // "0" indented by two spaces, then "]", each on its own line.
    QCOMPARE(JsonWriter::document(JsonWriter::Json::array({number})), QByteArray("[\n  " + expected + "\n]\n"));
}

// The outermost members and the elements of its arrays on lines of their
// own, and of an object in it that holds objects; the rest on one line.
void JsonWriterTest::layout()
{
    // The keys are not in alphabetical order, so the comparison below also requires members to be
    // written in the order they were added.
    JsonWriter::Json root = JsonWriter::Json::object();
    root["empty object"] = JsonWriter::Json::object();
    root["empty array"] = JsonWriter::Json::array();
    // Holds only plain values and therefore stays on one line, unlike "limits" below, whose
    // members are objects.
    root["session"] = {{"allowed", true}, {"reason", ""}};
    // The breaking stops one level down: "nofile" contains an array and still fills a single line.
    root["limits"] = {{"nofile", {{"soft", 1024}, {"inner", {nullptr, "x"}}}}, {"core", {{"soft", nullptr}}}};
    root["list"] = {true, nullptr, {{"b", false}}};
    root["after"] = true;

    QCOMPARE(JsonWriter::document(root),
             QByteArray("{\n"
                        "  \"empty object\": {},\n"
                        "  \"empty array\": [],\n"
                        "  \"session\": {\"allowed\": true, \"reason\": \"\"},\n"
                        "  \"limits\": {\n"
                        "    \"nofile\": {\"soft\": 1024, \"inner\": [null, \"x\"]},\n"
                        "    \"core\": {\"soft\": null}\n"
                        "  },\n"
                        "  \"list\": [\n"
                        "    true,\n"
                        "    null,\n"
                        "    {\"b\": false}\n"
                        "  ],\n"
                        "  \"after\": true\n"
                        "}\n"));
    QJsonParseError error;
    // The line breaks must not affect validity, so the same document is parsed as well and its
    // list must still have three elements.
    const QJsonDocument document = QJsonDocument::fromJson(JsonWriter::document(root), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(document.object().value(QStringLiteral("list")).toArray().size(), 3);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(JsonWriterTest)

#include "jsonwritertest.moc"
