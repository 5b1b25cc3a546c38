/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userutils.h>

#include "warningcapture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <crypt.h>
#include <dlfcn.h>

namespace
{
// Checks the password hashes that UserUtils::saltPassword() returns for its two schemes, SHA-512
// and GOST, by having independent implementations recompute them. The salt is random, so no
// expected string can be fixed: a test cuts the setting (scheme prefix plus salt) out of the fresh
// hash and passes it with the same password to libxcrypt, libgost or the openssl tool, which must
// arrive at the same string. initTestCase() has to resolve the libgost function first, since
// gost() calls it through a shared pointer. The remaining tests cover the salt's alphabet, its
// renewal on each call, and the passwords that must yield an empty string.
const char saltAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz./0123456789";
// "$6$" (3) + salt (16) + "$" (1) = 20.
const int sha512SettingLength = 20;
// "$gost12512hash$" (15) + salt (16) + "$" (1) = 32.
const int gostSettingLength = 32;

using GostCryptFunction = char *(*)(const char *key, const char *setting);

// The same libgost.so.2 that the library finds, through the same search path.
GostCryptFunction gostCrypt()
{
    // The handle is not closed: the returned pointer is valid only while the library stays loaded.
    void *library = dlopen("libgost.so.2", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<GostCryptFunction>(dlsym(library, "gost_crypt")) : nullptr;
}

// Both UTF-8 temporaries live until the call returns, and the result is copied into a QString at
// once. A null result becomes an empty string, which cannot equal a well-formed hash.
QString hashWith(GostCryptFunction function, const QString &password, const QString &setting)
{
    const char *result = function(password.toUtf8().constData(), setting.toUtf8().constData());
    return result ? QString::fromUtf8(result) : QString();
}

enum class EmptyPassword { Included, Excluded };

void addPasswordRows(EmptyPassword empty = EmptyPassword::Included)
{
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << QStringLiteral("correct horse battery staple");
    if (empty == EmptyPassword::Included) {
        QTest::newRow("empty") << QString();
    }
    // 14 characters but 24 bytes in UTF-8, with sequences of two and three bytes, so a hash over
    // any other encoding would differ.
    QTest::newRow("non-ASCII") << QStringLiteral("пароль Größe €");
    // "$" also separates the parts of a hash, and ":" the fields of the account files; in a
    // password both are plain bytes.
    QTest::newRow("punctuation") << QStringLiteral("pa$$:w*rd'\"\\");
    // 200 bytes exceed the 64 bytes of a 512-bit digest, yet stay below the 512 bytes at which
    // hashing is refused.
    QTest::newRow("longer than a digest") << QString(200, QLatin1Char('p'));
}
}

class PasswordHashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void saltCharactersCoverTheAlphabet();
    void sha512_data();
    void sha512();
    void sha512AsOpenSslComputesIt_data();
    void sha512AsOpenSslComputesIt();
    void gost_data();
    void gost();
    void freshSaltEachCall_data();
    void freshSaltEachCall();
    void failedHashIsEmpty_data();
    void failedHashIsEmpty();

private:
    GostCryptFunction m_gostCrypt = nullptr;
};

void PasswordHashTest::initTestCase()
{
    m_gostCrypt = gostCrypt();
    // When initTestCase() fails, Qt Test runs none of the test functions, so they can use
    // m_gostCrypt without a null check.
    QVERIFY2(m_gostCrypt, "the build's libgost.so.2 should be on LD_LIBRARY_PATH");
}

void PasswordHashTest::saltCharactersCoverTheAlphabet()
{
    // The - 1 leaves out the literal's terminating NUL, which would otherwise count as a 65th
    // character.
    const QSet<char> alphabet(std::begin(saltAlphabet), std::end(saltAlphabet) - 1);
    QCOMPARE(alphabet.size(), 64);

    // Each character is missed by 12800 draws with a chance of e^-200.
    QSet<char> drawn;
    for (int i = 0; i < 12800; ++i) {
        const char character = UserUtils::saltCharacter();
        QVERIFY2(alphabet.contains(character), qPrintable(QStringLiteral("drew %1").arg(int(character))));
        drawn.insert(character);
    }
    // Foreign characters have already failed inside the loop, so a difference here means that some
    // character was never drawn.
    QCOMPARE(drawn, alphabet);
}

void PasswordHashTest::sha512_data()
{
    addPasswordRows();
}

void PasswordHashTest::sha512()
{
    QFETCH(QString, password);

    const QString hash = UserUtils::saltPassword(password, false);
    // Each character carries 6 bits, so a 512-bit digest takes 86 of them (85 would hold only
    // 510).
    static const QRegularExpression shape(QStringLiteral("^\\$6\\$[A-Za-z./0-9]{16}\\$[A-Za-z./0-9]{86}$"));
    QVERIFY2(shape.match(hash).hasMatch(), qPrintable(hash));

    // Verifying a login: libxcrypt, given the stored hash as setting and the
    // password's UTF-8 bytes, computes the same string.
    QCOMPARE(QString::fromUtf8(crypt(password.toUtf8().constData(), hash.toUtf8().constData())), hash);
    // The bare 20-character setting must give the same result as the whole hash: the digest after
    // the salt has no influence.
    QCOMPARE(QString::fromUtf8(crypt(password.toUtf8().constData(), hash.left(sha512SettingLength).toUtf8().constData())), hash);
}

void PasswordHashTest::sha512AsOpenSslComputesIt_data()
{
    // openssl passwd prints "<NULL>" for an empty password, from the
    // command line and from stdin alike; sha512() checks that one against
    // libxcrypt.
    addPasswordRows(EmptyPassword::Excluded);
}

void PasswordHashTest::sha512AsOpenSslComputesIt()
{
    QFETCH(QString, password);

    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        QSKIP("no openssl on this machine");
    }
    const QString hash = UserUtils::saltPassword(password, false);
    // Skips "$6$" and takes the 16 salt characters without the closing "$", as openssl expects the
    // bare salt.
    const QString salt = hash.mid(3, 16);

    QProcess process;
    // The password as an argument: arguments pass the UTF-8 bytes unchanged.
    process.start(openssl, {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-salt"), salt, password});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // Trimming removes the newline that openssl prints; a hash contains no whitespace of its own.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), hash);
}

void PasswordHashTest::gost_data()
{
    addPasswordRows();
}

void PasswordHashTest::gost()
{
    QFETCH(QString, password);

    // Has to exist before saltPassword() runs, so that a call which returns a hash but also warns
    // fails the test.
    WarningCapture capture;
    const QString hash = UserUtils::saltPassword(password, true);
    QCOMPARE(capture.warnings(), QStringList());

    static const QRegularExpression shape(QStringLiteral("^\\$gost12512hash\\$[A-Za-z./0-9]{16}\\$[A-Za-z./0-9]{86}$"));
    QVERIFY2(shape.match(hash).hasMatch(), qPrintable(hash));
    QCOMPARE(hashWith(m_gostCrypt, password, hash.left(gostSettingLength)), hash);
    QCOMPARE(hashWith(m_gostCrypt, password, hash), hash);
    // Not SHA-512 under another name.
    const QString sha512 = QString::fromUtf8(crypt(password.toUtf8().constData(), (QStringLiteral("$6$") + hash.mid(15, 17)).toUtf8().constData()));
    // Only the 86 digest characters are compared, as the prefixes differ in any case. The SHA-512
    // setting reuses this hash's salt: mid(15, 17) is the 16 salt characters with their closing
    // "$", so equal digests could only come from the same algorithm.
    QVERIFY(sha512.right(86) != hash.right(86));
}

void PasswordHashTest::freshSaltEachCall_data()
{
    QTest::addColumn<bool>("gostScheme");

    QTest::newRow("SHA-512") << false;
    QTest::newRow("GOST") << true;
}

void PasswordHashTest::freshSaltEachCall()
{
    QFETCH(bool, gostScheme);

    const QString password = QStringLiteral("secret");
    const QString first = UserUtils::saltPassword(password, gostScheme);
    const QString second = UserUtils::saltPassword(password, gostScheme);
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    const int settingLength = gostScheme ? gostSettingLength : sha512SettingLength;
    // The scheme prefix is the same in both settings, so a difference must lie in the salt.
    QVERIFY(first.left(settingLength) != second.left(settingLength));
    QVERIFY(first.right(86) != second.right(86));
}

void PasswordHashTest::failedHashIsEmpty_data()
{
    QTest::addColumn<bool>("gostScheme");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hashed");

    const QChar nul(QChar::Null);
    const QChar high(0xd800);
    const QChar low(0xdc00);
    for (bool gostScheme : {false, true}) {
        // The prefix keeps row names distinct, as both passes of the loop add the same ten
        // passwords.
        const QByteArray scheme = gostScheme ? "GOST, " : "SHA-512, ";
        // Both hash functions refuse passwords of 512 bytes and more:
        // libxcrypt with the failure token "*0", libgost with null.
        QTest::newRow(QByteArray(scheme + "511 bytes").constData()) << gostScheme << QString(511, QLatin1Char('p')) << true;
        QTest::newRow(QByteArray(scheme + "512 bytes").constData()) << gostScheme << QString(512, QLatin1Char('p')) << false;
        // U+00E9 takes two bytes in UTF-8, so 256 × 2 = 512: the limit counts bytes, and a check
        // of the character count would let this through.
        QTest::newRow(QByteArray(scheme + "256 characters, 512 bytes").constData()) << gostScheme << QString(256, QChar(0x00e9)) << false;
        // Passed on as a C string, these would lose what follows the U+0000,
        // or have "?" for the surrogate, and be unlocked by "", "pass" or "?".
        QTest::newRow(QByteArray(scheme + "U+0000 first").constData()) << gostScheme << (QString(nul) + QStringLiteral("secret")) << false;
        QTest::newRow(QByteArray(scheme + "U+0000 inside").constData())
            << gostScheme << (QStringLiteral("pass") + nul + QStringLiteral("word")) << false;
        // A string of length one, unlike the empty password, which sha512() and gost() expect to
        // be hashed.
        QTest::newRow(QByteArray(scheme + "U+0000 alone").constData()) << gostScheme << QString(nul) << false;
        QTest::newRow(QByteArray(scheme + "lone high surrogate").constData()) << gostScheme << QString(high) << false;
        QTest::newRow(QByteArray(scheme + "lone low surrogate at the end").constData()) << gostScheme << (QStringLiteral("secret") + low) << false;
        // Both halves are present, but only high before low forms a character.
        QTest::newRow(QByteArray(scheme + "surrogates in the wrong order").constData()) << gostScheme << (QString(low) + high) << false;
        // The counterpart to the rows above: a proper pair is one character of four UTF-8 bytes
        // and must be accepted.
        QTest::newRow(QByteArray(scheme + "surrogate pair").constData()) << gostScheme << QStringLiteral("\U0001D11E") << true;
    }
}

void PasswordHashTest::failedHashIsEmpty()
{
    QFETCH(bool, gostScheme);
    QFETCH(QString, password);
    QFETCH(bool, hashed);

    const QString hash = UserUtils::saltPassword(password, gostScheme);
    // Checks only whether there is a hash; sha512() and gost() check what it contains.
    QCOMPARE(!hash.isEmpty(), hashed);
}

QTEST_GUILESS_MAIN(PasswordHashTest)

#include "passwordhashtest.moc"
