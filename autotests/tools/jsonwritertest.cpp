/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

class JsonWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strings_data();
    void strings();
    void numbersKeepEveryDigit_data();
    void numbersKeepEveryDigit();
    void nestingAndCommas();
    void oneLine();
};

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
    QTest::newRow("DEL and C1") << QString(QString(QChar(0x7F)) + QChar(0x9B)) << QByteArray("\"\\u007f\\u009b\"") << QString();
    // Not controls: written as UTF-8, as they are.
    QTest::newRow("slash and no-break space") << QString(QStringLiteral("/etc/") + QChar(0xA0)) << QByteArray("\"/etc/\xc2\xa0\"") << QString();
    QTest::newRow("Cyrillic") << QStringLiteral("пользователь")
                              << QByteArray("\"\xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb7\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8c\"")
                              << QString();
    QTest::newRow("replacement character of a bad file name") << QStringLiteral("\uFFFD.conf") << QByteArray("\"\xef\xbf\xbd.conf\"") << QString();
    QTest::newRow("astral plane") << QString::fromUcs4(U"\U0001F600") << QByteArray("\"\xf0\x9f\x98\x80\"") << QString();
    // No UTF-8 carries a lone surrogate; a strict reader would refuse the
    // whole document for it.
    QTest::newRow("lone high surrogate") << QString(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                         << QByteArray(
                                                "\"a\xef\xbf\xbd"
                                                "b\"")
                                         << QStringLiteral("a\uFFFDb");
    QTest::newRow("lone low surrogate at the end") << QString(QStringLiteral("a") + QChar(0xDC00)) << QByteArray("\"a\xef\xbf\xbd\"")
                                                   << QStringLiteral("a\uFFFD");
    QTest::newRow("swapped pair") << QString(QString(QChar(0xDC00)) + QChar(0xD800)) << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\"")
                                  << QStringLiteral("\uFFFD\uFFFD");
}

void JsonWriterTest::strings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QString, parsed);

    QCOMPARE(JsonWriter::quoted(text), expected);

    // As a member of a document, which a parser reads back.
    JsonWriter writer;
    writer.beginObject();
    writer.key(text);
    writer.string(text);
    writer.endObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(writer.document(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QString back = parsed.isNull() ? text : parsed;
    QCOMPARE(document.object().value(back).toString(), back);
    QCOMPARE(document.object().keys(), QStringList{back});
}

void JsonWriterTest::numbersKeepEveryDigit_data()
{
    QTest::addColumn<quint64>("unsignedValue");
    QTest::addColumn<qint64>("signedValue");
    QTest::addColumn<QByteArray>("expected");

    // A double would round the first two to 2^64.
    QTest::newRow("RLIM_INFINITY - 1") << quint64(18446744073709551614ULL) << qint64(0) << QByteArray("18446744073709551614");
    QTest::newRow("2^64 - 1024") << quint64(18446744073709550592ULL) << qint64(0) << QByteArray("18446744073709550592");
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

    JsonWriter writer;
    writer.beginArray();
    if (signedValue != 0) {
        writer.number(signedValue);
    } else {
        writer.number(unsignedValue);
    }
    writer.endArray();
    QCOMPARE(writer.document(), QByteArray("[\n  " + expected + "\n]\n"));
}

void JsonWriterTest::nestingAndCommas()
{
    JsonWriter writer;
    writer.beginObject();
    writer.key(QStringLiteral("empty object"));
    writer.beginObject();
    writer.endObject();
    writer.key(QStringLiteral("empty array"));
    writer.beginArray();
    writer.endArray();
    writer.key(QStringLiteral("list"));
    writer.beginArray();
    writer.boolean(true);
    writer.null();
    writer.beginObject();
    writer.key(QStringLiteral("b"));
    writer.boolean(false);
    writer.endObject();
    writer.endArray();
    writer.endObject();

    QCOMPARE(writer.document(),
             QByteArray("{\n"
                        "  \"empty object\": {},\n"
                        "  \"empty array\": [],\n"
                        "  \"list\": [\n"
                        "    true,\n"
                        "    null,\n"
                        "    {\n"
                        "      \"b\": false\n"
                        "    }\n"
                        "  ]\n"
                        "}\n"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(writer.document(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(document.object().value(QStringLiteral("list")).toArray().size(), 3);
}

void JsonWriterTest::oneLine()
{
    // What a one-line object holds stays on its line, also an object of
    // lines inside it.
    JsonWriter writer;
    writer.beginObject();
    writer.key(QStringLiteral("nofile"));
    writer.beginObject(JsonWriter::OneLine);
    writer.key(QStringLiteral("soft"));
    writer.number(quint64(1024));
    writer.key(QStringLiteral("inner"));
    writer.beginArray();
    writer.null();
    writer.string(QStringLiteral("x"));
    writer.endArray();
    writer.key(QStringLiteral("empty"));
    writer.beginObject();
    writer.endObject();
    writer.endObject();
    writer.key(QStringLiteral("after"));
    writer.boolean(true);
    writer.endObject();

    QCOMPARE(writer.document(),
             QByteArray("{\n"
                        "  \"nofile\": {\"soft\": 1024, \"inner\": [null, \"x\"], \"empty\": {}},\n"
                        "  \"after\": true\n"
                        "}\n"));
}

QTEST_GUILESS_MAIN(JsonWriterTest)

#include "jsonwritertest.moc"
