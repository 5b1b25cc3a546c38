/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Our libgost.so.2: the construction against libxcrypt's SHA-512 crypt, the
// digest against the standard's examples, and the library's interface.

#include "shacrypt.h"
#include "tooloutput.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <thread>

#include <crypt.h>

// Declared by hand with C linkage, so that the call binds to the plain symbol name that
// libraryInterface() looks for in the built library.
extern "C" char *gost_crypt(const char *key, const char *setting);

namespace
{
// A 64-byte digest has 512 bits. At 6 bits a character, 85 characters hold 510 of them, so it
// takes 86.
const QRegularExpression digestShape(QStringLiteral("^[./0-9A-Za-z]{86}$"));

// Copies the answer at once, so that two calls can be compared whatever the library does with its
// buffer. Latin-1 makes one character of each byte, which keeps sizes and offsets those of the C
// string. A null answer becomes a null string.
QString gostCrypt(const QByteArray &key, const QByteArray &setting)
{
    const char *result = gost_crypt(key.constData(), setting.constData());
    return result ? QString::fromLatin1(result) : QString();
}

}

// The parts are tested apart, each against an outside reference, and then together. The joined
// result has no such reference here, so knownAnswers() pins it to fixed strings.
class GostCryptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streebogExamples_data();
    void streebogExamples();
    void constructionIsSha512Crypt_data();
    void constructionIsSha512Crypt();
    void gostSetting_data();
    void gostSetting();
    void knownAnswers_data();
    void knownAnswers();
    void refusedSettings_data();
    void refusedSettings();
    void resultPerThread();
    void libraryInterface();
};

void GostCryptTest::streebogExamples_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("digest");

    // The examples of GOST R 34.11-2012, byte order as the digest is output.
    QTest::newRow("63 digits") << QByteArray("012345678901234567890123456789012345678901234567890123456789012")
                               << QByteArray(
                                      "1b54d01a4af5b9d5cc3d86d68d285462b19abc2475222f35c085122be4ba1ffa"
                                      "00ad30f8767b3a82384c6574f024c311e2a481332b08ef7f41797891c1646f48");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray(
                                  "8e945da209aa869f0455928529bcae4679e9873ab707b55315f56ceb98bef0a7"
                                  "362f715528356ee83cda5f2aac4c6ad2ba3a715c1bcd81cb8e9f90bf4c1c1a8a");
}

void GostCryptTest::streebogExamples()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, digest);

    KelmoGost::CryptDigest streebog(GCRY_MD_STRIBOG512);
    QVERIFY(streebog.isValid());
    // The expected digests have 128 hex digits, so the comparisons below hold only while
    // digestSize is 64.
    unsigned char result[KelmoGost::digestSize];
    // Twice through the same object, as the construction reuses it, the
    // second time in pieces.
    streebog.add(message.constData(), message.size());
    // finish() must also leave the object ready for a new message, as nothing else is called
    // before the next add(). State left from the first pass would change the second digest.
    streebog.finish(result);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(result), sizeof(result)).toHex(), digest);
    // 63 bytes are split into 31 and 32, neither a full 64-byte block. The empty message gives two
    // additions of no bytes, which must not alter the digest.
    const int half = message.size() / 2;
    streebog.add(message.constData(), half);
    streebog.add(message.constData() + half, message.size() - half);
    streebog.finish(result);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(result), sizeof(result)).toHex(), digest);
}

// Makes a row for each pair of key and setting, 11 times 20. No row says whether its setting is
// good: the test asks libxcrypt, so a setting can be added without working out its result.
void GostCryptTest::constructionIsSha512Crypt_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("setting");

    // Key lengths around the digest size and its multiples matter, as do
    // the bits of the key length.
    const QList<QByteArray> keys = {
        QByteArray(),
        QByteArray("p"),
        QByteArray("password"),
        QByteArray("пароль"),
        QByteArray(63, 'k'),
        QByteArray(64, 'k'),
        QByteArray(65, 'k'),
        QByteArray(128, 'k'),
        QByteArray(129, 'k'),
        QByteArray(511, 'k'),
        QByteArray(512, 'k'),
    };
    // Good and bad settings mixed: salts that are missing, empty, longer than 16 characters or
    // followed by a digest, characters that may be refused, and round counts at and beyond the
    // limits, with a leading zero, without digits or with a sign.
    const QList<QByteArray> settings = {
        "$6$saltsaltsaltsalt$",
        "$6$./09AZaz",
        "$6$",
        "$6$$",
        "$6$abcdefghijklmnopqrstu$",
        "$6$abc$stored/digest",
        "$6$rounds=1000$abc$",
        "$6$rounds=1234$./09AZaz$",
        "$6$rounds=5000$abc$",
        "$6$ab!c$",
        "$6$ab:c$",
        "$6$ab\nc$",
        "$6$rounds=999$abc$",
        "$6$rounds=01000$abc$",
        "$6$rounds=1000000000$abc$",
        // 2^32 + 5000: where unsigned long has 32 bits, a reader that lets
        // it wrap would take 5000.
        "$6$rounds=4294972296$abc$",
        "$6$rounds=99999999999999999999$abc$",
        "$6$rounds=$abc$",
        "$6$rounds=1000",
        "$6$rounds=-1000$abc$",
    };
    for (const QByteArray &key : keys) {
        for (const QByteArray &setting : settings) {
            // replace() changes its object, so it works on a copy and the row keeps the real
            // newline. Only the name gets the two characters "\n", which keeps it on one line.
            const QByteArray name = "key of " + QByteArray::number(key.size()) + " bytes, " + QByteArray(setting).replace('\n', "\\n");
            QTest::newRow(name.constData()) << key << setting;
        }
    }
}

void GostCryptTest::constructionIsSha512Crypt()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, setting);

    // The 3 is the length of the prefix "$6$".
    char result[KelmoGost::maxResultSize(3)];
    const bool hashed = KelmoGost::shaCrypt(GCRY_MD_SHA512, "$6$", key.constData(), setting.constData(), result, sizeof(result));
    // Copied into the byte array, as crypt() returns static storage that its next call overwrites.
    const QByteArray expected = crypt(key.constData(), setting.constData());
    // libxcrypt answers a refused setting or key with a token that starts with "*", which no hash
    // does. shaCrypt() must then refuse as well, and must succeed in every other case.
    if (expected.startsWith('*')) {
        QVERIFY2(!hashed, result);
    } else {
        QVERIFY(hashed);
        // The whole string is compared, so the way the rounds and the shortened salt are written
        // back has to agree too, not just the digest.
        QCOMPARE(QByteArray(result), expected);
    }
}

// The salts have 16 characters each, as the fixed offsets in the test require.
void GostCryptTest::gostSetting_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("salt");

    QTest::newRow("plain") << QByteArray("password") << QByteArray("saltsaltsaltsalt");
    QTest::newRow("empty key") << QByteArray() << QByteArray("AAAAAAAAAAAAAAAA");
    QTest::newRow("UTF-8 key") << QByteArray("пароль Größe") << QByteArray("./0123456789AZaz");
    QTest::newRow("long key") << QByteArray(300, 'x') << QByteArray("zzzzzzzzzzzzzzzz");
}

void GostCryptTest::gostSetting()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, salt);

    const QByteArray setting = "$gost12512hash$" + salt + '$';
    // The prefix has 15 characters, the salt 16 and the closing "$" one. The offsets 15 and 32
    // below rest on this.
    QCOMPARE(setting.size(), 32);
    const QString hash = gostCrypt(key, setting);
    QVERIFY(hash.startsWith(QLatin1String(setting)));
    QCOMPARE(hash.size(), 32 + 86);
    QVERIFY2(digestShape.match(hash.mid(32)).hasMatch(), qPrintable(hash));

    // Logging in hashes again with the stored string as setting.
    QCOMPARE(gostCrypt(key, setting), hash);
    // The setting is now the full 118 characters, so what follows the "$" after the salt must have
    // no influence.
    QCOMPARE(gostCrypt(key, hash.toLatin1()), hash);

    QVERIFY(gostCrypt(key + 'x', setting) != hash);
    QByteArray otherSalt = setting;
    // Index 15 is the first salt character, right after the prefix. The choice makes sure that it
    // changes: "s" becomes "A", while "A" becomes "B".
    otherSalt[15] = otherSalt.at(15) == 'A' ? 'B' : 'A';
    // Only the digests are compared, since the strings differ anyway by the salt they repeat.
    QVERIFY(gostCrypt(key, otherSalt).mid(32) != hash.mid(32));
    // Streebog, not SHA-512 under another prefix.
    const QByteArray sha512Setting = "$6$" + salt + '$';
    // Here the digest starts at 20: 3 characters of prefix, 16 of salt and one "$".
    QVERIFY(QString::fromLatin1(crypt(key.constData(), sha512Setting.constData())).mid(20) != hash.mid(32));
}

void GostCryptTest::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("hash");

    // Results of this library. Stored hashes must keep verifying: a change
    // here locks every account out that has one.
    QTest::newRow("plain") << QByteArray("password") << QByteArray("$gost12512hash$saltsaltsaltsalt$")
                           << QStringLiteral(
                                  "$gost12512hash$saltsaltsaltsalt$kfV5lYv4LZ7K2XveSGzcVDoMkhkErDawOCAjfdvnWceqJsbpwb4UMsUjA7PoxtN0cQxbSjlYb/m9/R7XZz6w2/");
    QTest::newRow("empty key") << QByteArray() << QByteArray("$gost12512hash$AAAAAAAAAAAAAAAA$")
                               << QStringLiteral(
                                      "$gost12512hash$AAAAAAAAAAAAAAAA$a7VdL9rhiav6ZbEhn/tDYVFsfoSaY0ALniEuXiEVJ9tNZEnQC6tPOHg9T3O10HE178ueRfV41.nrJxm/PhkqX.");
    QTest::newRow("UTF-8 key") << QByteArray("пароль") << QByteArray("$gost12512hash$./0123456789AZaz$")
                               << QStringLiteral(
                                      "$gost12512hash$./0123456789AZaz$s15aO3aSO8Jy.cjpa1gkjTEyakq4P.yCD3l/XGmTTl7K1VuFf4LHtnSu3nmS8z9FrI9xgfsHk3q5STNFD7JjJ1");
    QTest::newRow("key longer than a digest")
        << QByteArray(100, 'k') << QByteArray("$gost12512hash$zzzzzzzzzzzzzzzz$")
        << QStringLiteral("$gost12512hash$zzzzzzzzzzzzzzzz$f1Diy2p.zJdxkqBJoubNEnEQKpH.TKuMJ3fj9N.9GVis0xwjexooV1Paw7ybH4L3Ymf5nD.horTDI4R8QbKZO0");
    // A round count given in the setting has to stay in the hash, as verifying reads it from
    // there. The salt may be shorter than 16 characters.
    QTest::newRow("rounds") << QByteArray("password") << QByteArray("$gost12512hash$rounds=1000$short$")
                            << QStringLiteral(
                                   "$gost12512hash$rounds=1000$short$0GZUFtrV//SZDMDkRcr3IburCosTZIIIxrAo8aMvQXhh/WnlRwgOSYOEFFnK0UjF7P2TvYL/URsRbNtooqQng0");
    // The salt has 20 characters and the hash repeats only the first 16, so the result equals that
    // of the "plain" row.
    QTest::newRow("long salt cut at 16")
        << QByteArray("password") << QByteArray("$gost12512hash$saltsaltsaltsaltsalt$")
        << QStringLiteral("$gost12512hash$saltsaltsaltsalt$kfV5lYv4LZ7K2XveSGzcVDoMkhkErDawOCAjfdvnWceqJsbpwb4UMsUjA7PoxtN0cQxbSjlYb/m9/R7XZz6w2/");
}

void GostCryptTest::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, setting);
    QFETCH(QString, hash);

    QCOMPARE(gostCrypt(key, setting), hash);
}

// A refusal has to be a null pointer, unlike libxcrypt's token. The rows cover the prefix, the
// salt characters, the round count and the key length.
void GostCryptTest::refusedSettings_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("setting");

    const QByteArray key = "password";
    // A good setting for SHA-512 crypt, but this function must not take over another method's
    // prefix.
    QTest::newRow("SHA-512 setting") << key << QByteArray("$6$saltsaltsaltsalt$");
    QTest::newRow("prefix without final dollar") << key << QByteArray("$gost12512hash");
    QTest::newRow("prefix without leading dollar") << key << QByteArray("gost12512hash$saltsaltsaltsalt$");
    QTest::newRow("capital prefix") << key << QByteArray("$GOST12512HASH$saltsaltsaltsalt$");
    QTest::newRow("empty") << key << QByteArray("");
    QTest::newRow("salt with !") << key << QByteArray("$gost12512hash$salt!saltsaltsal$");
    QTest::newRow("salt with :") << key << QByteArray("$gost12512hash$salt:saltsaltsal$");
    QTest::newRow("salt with newline") << key << QByteArray("$gost12512hash$salt\nsaltsaltsal$");
    QTest::newRow("salt with *") << key << QByteArray("$gost12512hash$*");
    QTest::newRow("salt with non-ASCII") << key << QByteArray("$gost12512hash$saltäsalt$");
    QTest::newRow("too few rounds") << key << QByteArray("$gost12512hash$rounds=999$salt$");
    QTest::newRow("too many rounds") << key << QByteArray("$gost12512hash$rounds=1000000000$salt$");
    // Cut to 32 bits this would be 5000, a count within the limits, and the setting would wrongly
    // pass.
    QTest::newRow("rounds of 2^32 + 5000") << key << QByteArray("$gost12512hash$rounds=4294972296$salt$");
    QTest::newRow("rounds past 64 bits") << key << QByteArray("$gost12512hash$rounds=99999999999999999999$salt$");
    QTest::newRow("rounds not a number") << key << QByteArray("$gost12512hash$rounds=many$salt$");
    // The setting is the one of the "plain" known answer, so the refusal can only come from the
    // length of the key.
    QTest::newRow("key of 512 bytes") << QByteArray(512, 'k') << QByteArray("$gost12512hash$saltsaltsaltsalt$");
}

void GostCryptTest::refusedSettings()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, setting);

    // Called directly: gostCrypt() would hide the difference between null and an empty string,
    // which compare equal as QString.
    QCOMPARE(gost_crypt(key.constData(), setting.constData()), nullptr);
}

// A caller may keep using its result while another thread hashes. Null arguments are refused
// without a crash.
void GostCryptTest::resultPerThread()
{
    QCOMPARE(gost_crypt(nullptr, "$gost12512hash$saltsaltsaltsalt$"), nullptr);
    QCOMPARE(gost_crypt("password", nullptr), nullptr);

    // The pointer itself is kept, not just its text, because the test is about the storage behind
    // it.
    const char *mine = gost_crypt("password", "$gost12512hash$saltsaltsaltsalt$");
    QVERIFY(mine);
    const QByteArray copy = mine;
    QByteArray theirs;
    std::thread other([&theirs] {
        // Copied before the thread ends, since storage that belongs to a thread goes away with it.
        theirs = gost_crypt("other", "$gost12512hash$AAAAAAAAAAAAAAAA$");
    });
    // After the join the other call is surely over, and theirs can be read without a race.
    other.join();
    // Reads the first result again through the old pointer. With one buffer for all threads it
    // would now show the hash of "other".
    QCOMPARE(QByteArray(mine), copy);
    QVERIFY(theirs.startsWith("$gost12512hash$AAAAAAAAAAAAAAAA$"));
}

// Looks at the built library file with binutils, as neither its recorded name nor its list of
// exports shows in a call.
void GostCryptTest::libraryInterface()
{
    const QString library = QStringLiteral(KELMO_GOST_LIBRARY_FILE);
    const QString dynamic = toolOutput(QStringLiteral("objdump"), {QStringLiteral("-p"), library});
    // The loader finds the library by this name. The line break at the end of the pattern rules
    // out a longer one such as "libgost.so.2.1".
    QVERIFY2(dynamic.contains(QRegularExpression(QStringLiteral("\\n\\s*SONAME\\s+libgost\\.so\\.2\\n"))), qPrintable(dynamic));

    QStringList defined;
    const QString table = toolOutput(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    for (const QString &line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line reads "address type name", so the field at index 2 is the name: "0000000000001139
        // T gost_crypt" gives "gost_crypt".
        defined.append(line.section(QLatin1Char(' '), 2));
    }
    // Exactly one export: a helper that became visible would fail here, and could clash with a
    // symbol of a program that loads the library.
    QCOMPARE(defined, QStringList{QStringLiteral("gost_crypt")});
}

// No widgets are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(GostCryptTest)

#include "gostcrypttest.moc"
