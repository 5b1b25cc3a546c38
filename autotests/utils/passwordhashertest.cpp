/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/passwordhasher.h>
#include <KelmoUsersQt/sessionlimits.h>

#include "nextdefinition.h"
#include "systemfixture.h"
#include "warningcapture.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <crypt.h>

// Tests PasswordHasher's hashes, its verdicts on stored hashes and the method it takes from PAM
// files, against libxcrypt's own results and fixed expectations. init() resets the fixture before
// each row, so the PAM files and login.defs that one row writes do not reach the next. The program
// also puts its own crypt and wiping functions before the real ones. These pass each call on, the
// tests' own calls included, and keep records only while g_watching is set, which buffersWiped()
// does around the calls it examines.
Q_DECLARE_METATYPE(PasswordHasher::Method)
Q_DECLARE_METATYPE(PasswordHasher::HashState)

// The library's calls into libxcrypt and its wiping, watched from here:
// this program exports its own definitions, which the dynamic linker binds
// the library's calls to, and hands each call on.
namespace
{
// A stretch of memory as a call named it. Only the addresses are compared later; the memory is not
// read through start, as it may be gone by then.
struct Area {
    const void *start;
    size_t size;
};

// Off except in buffersWiped(), so that the other tests, which hash a great deal, leave the lists
// below empty.
bool g_watching = false;
// Buffers that held a password, a setting or libxcrypt's working data, and that must each turn up
// in g_wipedAreas.
QList<Area> g_hashAreas;
QList<Area> g_wipedAreas;
int g_staticCryptCalls = 0;

void noteWiped(const void *start, size_t size)
{
    if (g_watching) {
        g_wipedAreas.append({start, size});
    }
}

// True if one single wipe covers the whole area. With the area at 100 to 110, a wipe of 96 to 128
// counts, but two wipes of 100 to 105 and 105 to 110 do not, as each is looked at alone.
bool wiped(const Area &area)
{
    const auto *start = static_cast<const char *>(area.start);
    for (const Area &wipe : std::as_const(g_wipedAreas)) {
        const auto *wipeStart = static_cast<const char *>(wipe.start);
        if (wipeStart <= start && wipeStart + wipe.size >= start + area.size) {
            return true;
        }
    }
    return false;
}
}

extern "C" Q_DECL_EXPORT char *crypt_rn(const char *phrase, const char *setting, void *data, int size)
{
    // Looked up once, at the first call, and kept for later ones.
    static const auto next = nextDefinition<char *(*)(const char *, const char *, void *, int)>("crypt_rn");
    if (g_watching) {
        // Recorded before the call is handed on, so that a call that fails leaves its buffers on
        // the list as well. The phrase is noted at the address the caller passed, without its
        // terminating NUL.
        g_hashAreas.append({data, size_t(size)});
        g_hashAreas.append({phrase, std::strlen(phrase)});
    }
    return next(phrase, setting, data, size);
}

extern "C" Q_DECL_EXPORT char *crypt_gensalt_rn(const char *prefix, unsigned long count, const char *rbytes, int nrbytes, char *output, int size)
{
    static const auto next = nextDefinition<char *(*)(const char *, unsigned long, const char *, int, char *, int)>("crypt_gensalt_rn");
    if (g_watching) {
        // The output buffer receives the setting with its salt, and its full size is expected to
        // be wiped, not just the characters written.
        g_hashAreas.append({output, size_t(size)});
    }
    return next(prefix, count, rbytes, nrbytes, output, size);
}

extern "C" Q_DECL_EXPORT char *crypt(const char *phrase, const char *setting)
{
    static const auto next = nextDefinition<char *(*)(const char *, const char *)>("crypt");
    // Only counted: buffersWiped() expects that the library does not call this function at all.
    g_staticCryptCalls += g_watching ? 1 : 0;
    return next(phrase, setting);
}

extern "C" Q_DECL_EXPORT void explicit_bzero(void *start, size_t size)
{
    static const auto next = nextDefinition<void (*)(void *, size_t)>("explicit_bzero");
    // Noted with the size asked for, so that a wipe of only part of a buffer does not pass for all
    // of it in wiped().
    noteWiped(start, size);
    next(start, size);
}

// What glibc's fortified headers turn explicit_bzero() into.
extern "C" Q_DECL_EXPORT void __explicit_bzero_chk(void *start, size_t size, size_t bufferSize)
{
    // The third argument is the size of the whole buffer, which the fortified function checks
    // against. noteWiped() gets the size that is wiped, as in explicit_bzero().
    static const auto next = nextDefinition<void (*)(void *, size_t, size_t)>("__explicit_bzero_chk");
    noteWiped(start, size);
    next(start, size, bufferSize);
}

namespace
{
// A hash made by libxcrypt itself, for the methods the library never makes.
QString libxcryptHash(const char *prefix, const QByteArray &password)
{
    // A count of 0 asks for the method's default cost, and a null rbytes lets libxcrypt draw the
    // salt from the system's random source.
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn(prefix, 0, nullptr, 0, setting, sizeof(setting))) {
        return QString();
    }
    struct crypt_data data = {};
    const char *hash = crypt_rn(password.constData(), setting, &data, sizeof(data));
    // crypt_rn() returns null on failure, where crypt() may return a token such as "*0". The null
    // QString then fails the check for an empty hash in everyMethodOfLibxcrypt().
    return hash ? QString::fromLatin1(hash) : QString();
}

// Asks the installed libxcrypt what it thinks of a fresh setting, so the expected state follows
// its build and is not a fixed list here. Anything but CRYPT_SALT_OK counts as legacy.
PasswordHasher::HashState stateOfMethod(const char *prefix)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    crypt_gensalt_rn(prefix, 0, nullptr, 0, setting, sizeof(setting));
    return crypt_checksalt(setting) == CRYPT_SALT_OK ? PasswordHasher::CurrentHash : PasswordHasher::LegacyHash;
}

// pam_unix's line of Debian 12 and 13, in common-password as
// pam-auth-update writes it, after its comments.
QByteArray commonPassword(const QByteArray &unixArguments)
{
    // The pam_unix line is the second one, after one comment line; systemMethod_data() relies on
    // this when it expects the origin "/etc/pam.d/common-password:2".
    return "# /etc/pam.d/common-password - password-related modules common to all services\n"
           "password\t[success=1 default=ignore]\tpam_unix.so "
        + unixArguments
        + "\n"
          "password\trequisite\t\t\tpam_deny.so\n"
          "password\trequired\t\t\tpam_permit.so\n";
}

// Holds no module line of its own, so whatever system() finds through it comes from
// common-password.
const QByteArray passwdService = "#\n# The PAM configuration file for the Shadow `passwd' service\n#\n\n@include common-password\n\n";
}

// Each test but the one-off ones runs once per row of its _data slot. The _data slots of
// checkHash(), everyMethodOfLibxcrypt() and verifyPassword() make real hashes with fresh salts, so
// their rows hold other strings on each run.
class PasswordHasherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void hashes_data();
    void hashes();
    void costReachesSetting_data();
    void costReachesSetting();
    void failsWithWarning_data();
    void failsWithWarning();
    void availableMethods();
    void checkHash_data();
    void checkHash();
    void everyMethodOfLibxcrypt_data();
    void everyMethodOfLibxcrypt();
    void verifyPassword_data();
    void verifyPassword();
    void systemMethod_data();
    void systemMethod();
    void systemMethodHashes();
    void systemFallbackWarns_data();
    void systemFallbackWarns();
    void buffersWiped();
};

void PasswordHasherTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

// Qt Test calls this before each row, not just before each test function.
void PasswordHasherTest::init()
{
    QVERIFY(SystemFixture::reset());
}

// Five methods with five passwords give 25 rows. A cost of 0 is the method's default, which the
// forms spell out: j9T for the yescrypt pair, 05 for bcrypt and no rounds= for sha512crypt. scrypt
// gets 6, since 5 is already below its range.
void PasswordHasherTest::hashes_data()
{
    QTest::addColumn<PasswordHasher::Method>("method");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("form");

    const QString yescryptForm = QStringLiteral("^\\$y\\$[./A-Za-z0-9]+\\$[./A-Za-z0-9]{22}\\$[./A-Za-z0-9]{43}$");
    const struct {
        const char *name;
        PasswordHasher::Method method;
        int cost;
        QString form;
    } methods[] = {
        {"yescrypt", PasswordHasher::Yescrypt, 0, QStringLiteral("^\\$y\\$j9T\\$[./A-Za-z0-9]{22}\\$[./A-Za-z0-9]{43}$")},
        {"gost-yescrypt", PasswordHasher::GostYescrypt, 0, QStringLiteral("^\\$gy\\$j9T\\$[./A-Za-z0-9]{22}\\$[./A-Za-z0-9]{43}$")},
        {"scrypt", PasswordHasher::Scrypt, 6, QStringLiteral("^\\$7\\$[./A-Za-z0-9]{11,97}\\$[./A-Za-z0-9]{43}$")},
        {"bcrypt", PasswordHasher::Bcrypt, 0, QStringLiteral("^\\$2b\\$05\\$[./A-Za-z0-9]{53}$")},
        {"sha512crypt", PasswordHasher::Sha512Crypt, 0, QStringLiteral("^\\$6\\$[./A-Za-z0-9]{16}\\$[./A-Za-z0-9]{86}$")},
    };
    // "empty" is a null QString and has to be hashed like any other password. "long" is 200 bytes,
    // more than bcrypt reads but below libxcrypt's limit of 512.
    const QPair<const char *, QString> passwords[] = {
        {"plain", QStringLiteral("correct horse battery staple")},
        {"empty", QString()},
        {"non-ASCII", QStringLiteral("пароль Größe €")},
        {"punctuation", QStringLiteral("pa$$:w*rd'\"\\")},
        {"long", QString(200, QLatin1Char('p'))},
    };
    for (const auto &method : methods) {
        for (const auto &password : passwords) {
            QTest::addRow("%s, %s", method.name, password.first) << method.method << method.cost << password.second << method.form;
        }
    }
}

void PasswordHasherTest::hashes()
{
    QFETCH(PasswordHasher::Method, method);
    QFETCH(int, cost);
    QFETCH(QString, password);
    QFETCH(QString, form);

    const PasswordHasher hasher(method, cost);
    QVERIFY(hasher.isAvailable());
    // Created before hash(), so that the comparison after it sees each warning of that call; a
    // successful hash must give none.
    WarningCapture capture;
    const QString hash = hasher.hash(password);
    QCOMPARE(capture.warnings(), QStringList());
    QVERIFY2(QRegularExpression(form).match(hash).hasMatch(), qPrintable(hash));
    QVERIFY(hash.startsWith(hasher.prefix()));

    // A login computes the same string from the password's UTF-8 bytes.
    struct crypt_data data = {};
    // The finished hash serves as the setting, as it carries method, cost and salt. Recomputing it
    // from the same bytes must give the same string back.
    QCOMPARE(QString::fromLatin1(crypt_rn(password.toUtf8().constData(), hash.toLatin1().constData(), &data, sizeof(data))), hash);
    QCOMPARE(PasswordHasher::checkHash(hash), PasswordHasher::CurrentHash);
    QVERIFY(PasswordHasher::verifyPassword(password, hash));
    // The wrong password differs in its first letter. bcrypt reads only the first 72 bytes, so
    // with a letter added at the end the 200-byte password would still match.
    QVERIFY(!PasswordHasher::verifyPassword(QLatin1Char('x') + password, hash));

    // A fresh salt each time.
    const QString again = hasher.hash(password);
    // Checked first, because an empty string from a failed call would also differ from hash and
    // let the next line pass.
    QVERIFY(!again.isEmpty());
    QVERIFY(again != hash);
}

// For bcrypt the cost is the power of two, so 7 means 128 rounds and is written as 07. For
// sha512crypt it is the number of rounds itself, and yescrypt encodes its parameters, where 5
// gives the same j9T as the default.
void PasswordHasherTest::costReachesSetting_data()
{
    QTest::addColumn<PasswordHasher::Method>("method");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("setting");

    // crypt_gensalt(3) spells each cost its own way.
    QTest::newRow("yescrypt 5, the default") << PasswordHasher::Yescrypt << 5 << QStringLiteral("$y$j9T$");
    QTest::newRow("yescrypt 1") << PasswordHasher::Yescrypt << 1 << QStringLiteral("$y$j75$");
    QTest::newRow("yescrypt 11") << PasswordHasher::Yescrypt << 11 << QStringLiteral("$y$jFT$");
    QTest::newRow("gost-yescrypt 11") << PasswordHasher::GostYescrypt << 11 << QStringLiteral("$gy$jFT$");
    QTest::newRow("bcrypt 7") << PasswordHasher::Bcrypt << 7 << QStringLiteral("$2b$07$");
    QTest::newRow("sha512crypt 10000 rounds") << PasswordHasher::Sha512Crypt << 10000 << QStringLiteral("$6$rounds=10000$");
    QTest::newRow("sha512crypt 1000 rounds") << PasswordHasher::Sha512Crypt << 1000 << QStringLiteral("$6$rounds=1000$");
}

void PasswordHasherTest::costReachesSetting()
{
    QFETCH(PasswordHasher::Method, method);
    QFETCH(int, cost);
    QFETCH(QString, setting);

    const PasswordHasher hasher(method, cost);
    // cost() returns the value as it was given; the check of the setting then shows that it also
    // reached libxcrypt.
    QCOMPARE(hasher.cost(), cost);
    const QString hash = hasher.hash(QStringLiteral("secret"));
    QVERIFY2(hash.startsWith(setting), qPrintable(hash));
    QVERIFY(PasswordHasher::verifyPassword(QStringLiteral("secret"), hash));
}

// available tells two kinds of failure apart. False means that the method or cost is refused
// whatever the password is; true means that the hasher itself is usable and this one password is
// refused.
void PasswordHasherTest::failsWithWarning_data()
{
    QTest::addColumn<PasswordHasher::Method>("method");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("available");

    const QString secret = QStringLiteral("secret");
    // 11 is the highest cost that costReachesSetting() hashes with, so 12 is the first value
    // beyond the range.
    QTest::newRow("yescrypt above its range") << PasswordHasher::Yescrypt << 12 << secret << false;
    QTest::newRow("negative cost") << PasswordHasher::GostYescrypt << -1 << secret << false;
    QTest::newRow("scrypt below its range") << PasswordHasher::Scrypt << 5 << secret << false;
    QTest::newRow("bcrypt above its range") << PasswordHasher::Bcrypt << 32 << secret << false;
    // Debian's libxcrypt counts sha256crypt as legacy: the library makes
    // no hash that checkHash() would call so.
    QTest::newRow("sha256crypt") << PasswordHasher::Sha256Crypt << 0 << secret << false;
    // libxcrypt refuses passwords of 512 bytes and more.
    QTest::newRow("512 bytes") << PasswordHasher::Yescrypt << 0 << QString(512, QLatin1Char('p')) << true;
    // The limit counts UTF-8 bytes and not characters: U+00E9 takes two, so 256 of them make
    // exactly 512.
    QTest::newRow("256 characters, 512 bytes") << PasswordHasher::Sha512Crypt << 0 << QString(256, QChar(0x00e9)) << true;
    // Passed on as a C string, these would lose what follows the U+0000,
    // or have "?" for the surrogate, and be unlocked by "", "pass" or "?".
    QTest::newRow("U+0000 inside") << PasswordHasher::Yescrypt << 0 << (QStringLiteral("pass") + QChar(QChar::Null) + QStringLiteral("word")) << true;
    // A lone surrogate has no UTF-8 form, so hashing it would mean hashing a replacement in its
    // place.
    QTest::newRow("lone high surrogate") << PasswordHasher::GostYescrypt << 0 << QString(QChar(0xd800)) << true;
    QTest::newRow("surrogates in the wrong order") << PasswordHasher::Bcrypt << 0 << (QString(QChar(0xdc00)) + QChar(0xd800)) << true;
}

void PasswordHasherTest::failsWithWarning()
{
    QFETCH(PasswordHasher::Method, method);
    QFETCH(int, cost);
    QFETCH(QString, password);
    QFETCH(bool, available);

    const PasswordHasher hasher(method, cost);
    QCOMPARE(hasher.isAvailable(), available);
    WarningCapture capture;
    // Failure is a null or empty string, never a partial hash; the single warning checked below is
    // what explains it.
    QCOMPARE(hasher.hash(password), QString());
    const QList<WarningCapture::Message> messages = capture.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.constFirst().type, QtWarningMsg);
    QCOMPARE(messages.constFirst().category, QStringLiteral("kelmo.users.utils"));
    // The prefix names the method, so the one message is enough to tell which hasher refused.
    const QString expectedStart = QStringLiteral("PasswordHasher: %1: ").arg(hasher.methodName());
    QVERIFY2(messages.constFirst().text.startsWith(expectedStart), qPrintable(messages.constFirst().text));
    // Never a failure token in place of a hash, for any password.
    QVERIFY(!PasswordHasher::verifyPassword(password, QStringLiteral("*0")));
}

void PasswordHasherTest::availableMethods()
{
    // The order is part of the expectation, and Sha256Crypt is absent because this libxcrypt
    // counts it as legacy.
    const QList<PasswordHasher::Method> expected{PasswordHasher::Yescrypt,
                                                 PasswordHasher::GostYescrypt,
                                                 PasswordHasher::Scrypt,
                                                 PasswordHasher::Bcrypt,
                                                 PasswordHasher::Sha512Crypt};
    QCOMPARE(PasswordHasher::availableMethods(), expected);
    QCOMPARE(PasswordHasher::preferred().method(), PasswordHasher::Yescrypt);
    QCOMPARE(PasswordHasher::preferred().cost(), 0);
    QCOMPARE(PasswordHasher::preferred().origin(), QString());

    const QStringList names{QStringLiteral("yescrypt"),
                            QStringLiteral("gost-yescrypt"),
                            QStringLiteral("scrypt"),
                            QStringLiteral("bcrypt"),
                            QStringLiteral("sha512crypt"),
                            QStringLiteral("sha256crypt")};
    const QStringList prefixes{QStringLiteral("$y$"),
                               QStringLiteral("$gy$"),
                               QStringLiteral("$7$"),
                               QStringLiteral("$2b$"),
                               QStringLiteral("$6$"),
                               QStringLiteral("$5$")};
    // The enumerator is used as an index into both lists, so this needs the values to start at 0
    // and run without gaps in the order of the lists. Name and prefix must be known for
    // Sha256Crypt too, although it is not available.
    for (int method = PasswordHasher::Yescrypt; method <= PasswordHasher::Sha256Crypt; ++method) {
        const PasswordHasher hasher(static_cast<PasswordHasher::Method>(method));
        QCOMPARE(hasher.methodName(), names.at(method));
        QCOMPARE(hasher.prefix(), prefixes.at(method));
    }
}

// The invalid rows are mostly small changes to a good hash, so that one property at a time decides
// the result. An empty yescrypt or sha512 here would turn the first two rows into failures.
void PasswordHasherTest::checkHash_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<PasswordHasher::HashState>("state");

    const QString yescrypt = PasswordHasher(PasswordHasher::Yescrypt).hash(QStringLiteral("secret"));
    const QString sha512 = PasswordHasher(PasswordHasher::Sha512Crypt).hash(QStringLiteral("secret"));
    QTest::newRow("yescrypt") << yescrypt << PasswordHasher::CurrentHash;
    QTest::newRow("sha512crypt, 5000 rounds") << sha512 << PasswordHasher::CurrentHash;
    QTest::newRow("DES") << QStringLiteral("abJnggxhB/yWI") << PasswordHasher::LegacyHash;
    // 24 characters: the 13 of the DES row before it, then 11 more for the next part of the
    // password.
    QTest::newRow("bigcrypt") << QStringLiteral("abFnkhhaF/vVZjyKGGULf7cG") << PasswordHasher::LegacyHash;
    QTest::newRow("md5crypt") << libxcryptHash("$1$", "secret") << PasswordHasher::LegacyHash;
    QTest::newRow("sha256crypt") << libxcryptHash("$5$", "secret") << PasswordHasher::LegacyHash;

    // Fields of /etc/shadow that are no hash.
    QTest::newRow("empty") << QString() << PasswordHasher::InvalidHash;
    QTest::newRow("locked") << QStringLiteral("!") << PasswordHasher::InvalidHash;
    QTest::newRow("no password") << QStringLiteral("*") << PasswordHasher::InvalidHash;
    // Prefixing "!" is how an account is locked while its hash is kept. The hash behind it is
    // sound, yet the field as a whole is no hash.
    QTest::newRow("locked hash") << (QLatin1Char('!') + yescrypt) << PasswordHasher::InvalidHash;
    QTest::newRow("failure token") << QStringLiteral("*0") << PasswordHasher::InvalidHash;
    QTest::newRow("libgost's scheme") << QStringLiteral("$gost12512hash$AAAAAAAAAAAAAAAA$") + QString(86, QLatin1Char('a')) << PasswordHasher::InvalidHash;
    // What crypt_checksalt() alone would pass: the setting without its
    // hash, or a hash cut short, which no password matches.
    QTest::newRow("yescrypt setting") << yescrypt.left(yescrypt.lastIndexOf(QLatin1Char('$')) + 1) << PasswordHasher::InvalidHash;
    // One character less than the 43 of the last part; the next row has one more.
    QTest::newRow("yescrypt cut short") << yescrypt.chopped(1) << PasswordHasher::InvalidHash;
    QTest::newRow("yescrypt too long") << yescrypt + QLatin1Char('a') << PasswordHasher::InvalidHash;
    // "$6$" is 3 characters, the salt 16 and the closing "$" 1, so the first 20 are the setting
    // with nothing after it.
    QTest::newRow("sha512crypt setting") << sha512.left(20) << PasswordHasher::InvalidHash;
    QTest::newRow("DES cut short") << QStringLiteral("abJnggxhB/yW") << PasswordHasher::InvalidHash;
    // Index 10 lies in the salt, as "$y$j9T$" takes up 0 to 6; the length and all other parts stay
    // right. A colon would also end the field in /etc/shadow.
    QTest::newRow("a colon") << QString(yescrypt).replace(10, 1, QLatin1Char(':')) << PasswordHasher::InvalidHash;
    QTest::newRow("a blank") << QString(yescrypt).replace(10, 1, QLatin1Char(' ')) << PasswordHasher::InvalidHash;
    QTest::newRow("a newline") << (yescrypt + QLatin1Char('\n')) << PasswordHasher::InvalidHash;
    QTest::newRow("beyond ASCII") << QString(yescrypt).replace(10, 1, QChar(0x00e9)) << PasswordHasher::InvalidHash;
    // Well formed apart from its prefix, so only the unknown method can be the reason for refusing
    // it.
    QTest::newRow("unknown method") << QStringLiteral("$q$abcdefgh$") + QString(43, QLatin1Char('a')) << PasswordHasher::InvalidHash;
}

void PasswordHasherTest::checkHash()
{
    QFETCH(QString, hash);
    QFETCH(PasswordHasher::HashState, state);

    QCOMPARE(PasswordHasher::checkHash(hash), state);
}

// formKnown says whether the library is expected to notice a hash that is cut short. It is false
// for "$sha1", where everyMethodOfLibxcrypt() leaves that check out.
void PasswordHasherTest::everyMethodOfLibxcrypt_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<PasswordHasher::HashState>("state");
    QTest::addColumn<bool>("formKnown");

    // Every method that Debian's libxcrypt has, from its own hashes: the
    // forms the library checks must fit what libxcrypt writes.
    const struct {
        const char *prefix;
        bool formKnown;
    } prefixes[] = {{"$y$", true},
                    {"$gy$", true},
                    {"$7$", true},
                    {"$2b$", true},
                    {"$2y$", true},
                    {"$6$", true},
                    {"$5$", true},
                    {"$1$", true},
                    {"$md5", true},
                    {"$3$", true},
                    {"_", true},
                    {"", true},
                    {"$sha1", false}};
    for (const auto &entry : prefixes) {
        // The empty prefix asks for traditional DES; a null pointer would ask for libxcrypt's
        // default method.
        const QString hash = libxcryptHash(entry.prefix, "secret");
        QTest::addRow("\"%s\"", entry.prefix) << hash << stateOfMethod(entry.prefix) << entry.formKnown;
    }
}

void PasswordHasherTest::everyMethodOfLibxcrypt()
{
    QFETCH(QString, hash);
    QFETCH(PasswordHasher::HashState, state);
    QFETCH(bool, formKnown);

    QVERIFY(!hash.isEmpty());
    QCOMPARE(PasswordHasher::checkHash(hash), state);
    // A legacy hash still has to verify: checkHash() reports its state, but the state does not
    // keep the right password from matching.
    QVERIFY(PasswordHasher::verifyPassword(QStringLiteral("secret"), hash));
    QVERIFY(!PasswordHasher::verifyPassword(QStringLiteral("Secret"), hash));
    if (formKnown) {
        // Without its last character the hash must be refused both as a form and for the password
        // that made it.
        QCOMPARE(PasswordHasher::checkHash(hash.chopped(1)), PasswordHasher::InvalidHash);
        QVERIFY(!PasswordHasher::verifyPassword(QStringLiteral("secret"), hash.chopped(1)));
    }
}

void PasswordHasherTest::verifyPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("matches");

    const QString nonAscii = QStringLiteral("пароль Größe €");
    const QString gost = PasswordHasher(PasswordHasher::GostYescrypt).hash(nonAscii);
    QTest::newRow("non-ASCII, right") << nonAscii << gost << true;
    // Takes the UTF-8 bytes for Latin-1 characters. Encoded once more as UTF-8 they become other,
    // longer bytes, so this must not match.
    QTest::newRow("non-ASCII as Latin-1") << QString::fromLatin1(nonAscii.toUtf8()) << gost << false;
    QTest::newRow("one letter off") << QStringLiteral("пароль Größe $") << gost << false;
    QTest::newRow("empty, right") << QString() << PasswordHasher(PasswordHasher::Yescrypt).hash(QString()) << true;
    QTest::newRow("empty, wrong") << QString() << gost << false;
    // An empty field matches nothing, not even an empty password.
    QTest::newRow("empty hash") << QString() << QString() << false;
    QTest::newRow("locked hash") << nonAscii << (QLatin1Char('!') + gost) << false;
    // DES reads eight characters, so "secret12-and-more" and "secret12" are the same password to
    // it, and verifyPassword() follows libxcrypt in this.
    QTest::newRow("DES: only eight characters count") << QStringLiteral("secret12-and-more") << libxcryptHash("", "secret12") << true;
    const QString withNul = QStringLiteral("pass") + QChar(QChar::Null) + QStringLiteral("word");
    // Handed on as a C string, this password would end at "pass" and match the hash.
    QTest::newRow("U+0000 is refused") << withNul << PasswordHasher(PasswordHasher::Yescrypt).hash(QStringLiteral("pass")) << false;
}

void PasswordHasherTest::verifyPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, hash);
    QFETCH(bool, matches);

    WarningCapture capture;
    QCOMPARE(PasswordHasher::verifyPassword(password, hash), matches);
    // Unlike hash(), verifyPassword() is silent in each of these cases, the refused U+0000 among
    // them.
    QCOMPARE(capture.warnings(), QStringList());
}

// An empty passwd, other or common means that systemMethod() does not write that file. origin is
// the file and line of the pam_unix line that decided, or empty if none did.
void PasswordHasherTest::systemMethod_data()
{
    QTest::addColumn<QByteArray>("passwd");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QByteArray>("common");
    QTest::addColumn<QByteArray>("loginDefs");
    QTest::addColumn<PasswordHasher::Method>("method");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("origin");

    const QByteArray none;
    const QString common = QStringLiteral("/etc/pam.d/common-password:2");
    // system() goes by the rules of the release it runs on, so the one row where they differ,
    // YESCRYPT_COST_FACTOR, has to choose its expected cost.
    const bool debian12 = SessionLimits::installedRuleSet() == SessionLimits::Debian12;

    // Without any PAM file the result is the same as preferred(), and that must not cause a
    // warning.
    QTest::newRow("no PAM configuration") << none << none << none << none << PasswordHasher::Yescrypt << 0 << QString();
    // The argument yescrypt wins over SHA512 from login.defs. The cost is pam_unix's 5, not the 0
    // that stands for libxcrypt's default.
    QTest::newRow("Debian's") << passwdService << none << commonPassword("obscure yescrypt") << QByteArray("ENCRYPT_METHOD SHA512\n")
                              << PasswordHasher::Yescrypt << 5 << common;
    QTest::newRow("yescrypt, rounds=8") << passwdService << none << commonPassword("obscure yescrypt rounds=8") << none << PasswordHasher::Yescrypt << 8
                                        << common;
    QTest::newRow("gost_yescrypt") << passwdService << none << commonPassword("obscure gost_yescrypt") << none << PasswordHasher::GostYescrypt << 5 << common;
    QTest::newRow("sha512 rounds=20000") << passwdService << none << commonPassword("sha512 rounds=20000") << none << PasswordHasher::Sha512Crypt << 20000
                                         << common;
    QTest::newRow("sha512, libxcrypt's rounds") << passwdService << none << commonPassword("sha512 shadow") << none << PasswordHasher::Sha512Crypt << 0
                                                << common;
    QTest::newRow("blowfish") << passwdService << none << commonPassword("blowfish") << none << PasswordHasher::Bcrypt << 5 << common;
    QTest::newRow("the last method wins") << passwdService << none << commonPassword("sha512 yescrypt gost_yescrypt") << none << PasswordHasher::GostYescrypt
                                          << 5 << common;
    QTest::newRow("ENCRYPT_METHOD where the line has none")
        << passwdService << none << commonPassword("obscure") << QByteArray("# hashes\nENCRYPT_METHOD SHA512\nSHA_CRYPT_MAX_ROUNDS 6000\n")
        << PasswordHasher::Sha512Crypt << 6000 << common;
    QTest::newRow("YESCRYPT_COST_FACTOR") << passwdService << none << commonPassword("yescrypt") << QByteArray("YESCRYPT_COST_FACTOR 7\n")
                                          << PasswordHasher::Yescrypt << (debian12 ? 5 : 7) << common;
    QTest::newRow("other, where passwd has no file") << none << QByteArray("auth required pam_unix.so\npassword required pam_unix.so sha512\n") << none << none
                                                     << PasswordHasher::Sha512Crypt << 0 << QStringLiteral("/etc/pam.d/other:2");
    QTest::newRow("include") << QByteArray("auth include common-auth\npassword include common-password\n") << none << commonPassword("yescrypt") << none
                             << PasswordHasher::Yescrypt << 5 << common;
    QTest::newRow("substack") << QByteArray("password substack common-password\n") << none << commonPassword("gost_yescrypt rounds=6") << none
                              << PasswordHasher::GostYescrypt << 6 << common;
    // One entry over three lines, after a comment: its number is 2, where it starts. "yescrypt"
    // comes after the # and is not read, so sha512 with 7000 rounds remains.
    QTest::newRow("the module's path, optional, upper case, continued")
        << QByteArray(
               "# comment\n-Password [success=ok \\] default=bad] /usr/lib/x86_64-linux-gnu/security/pam_unix.so \\\n  sha512 \\\n rounds=7000 # yescrypt\n")
        << none << none << none << PasswordHasher::Sha512Crypt << 7000 << QStringLiteral("/etc/pam.d/passwd:2");
    QTest::newRow("the first pam_unix line of the password stack") << QByteArray(
        "auth required pam_unix.so yescrypt\npassword required pam_pwquality.so\npassword required pam_unix.so sha512\n"
        "password required pam_unix.so gost_yescrypt\n") << none << none
                                                                   << none << PasswordHasher::Sha512Crypt << 0 << QStringLiteral("/etc/pam.d/passwd:3");
}

void PasswordHasherTest::systemMethod()
{
    QFETCH(QByteArray, passwd);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, common);
    QFETCH(QByteArray, loginDefs);
    QFETCH(PasswordHasher::Method, method);
    QFETCH(int, cost);
    QFETCH(QString, origin);

    for (const auto &file :
         {qMakePair(QStringLiteral("passwd"), passwd), qMakePair(QStringLiteral("other"), other), qMakePair(QStringLiteral("common-password"), common)}) {
        // Skipped and not written empty, so that rows such as "other, where passwd has no file"
        // really lack the file.
        if (!file.second.isEmpty()) {
            QVERIFY(SystemFixture::writePamService(file.first, file.second));
        }
    }
    QVERIFY(SystemFixture::writeLoginDefs(loginDefs));

    // Starts after the fixture is written and covers system() alone, which must find a usable
    // method without a warning.
    WarningCapture capture;
    const PasswordHasher hasher = PasswordHasher::system();
    QCOMPARE(capture.warnings(), QStringList());
    QCOMPARE(hasher.method(), method);
    QCOMPARE(hasher.cost(), cost);
    QCOMPARE(hasher.origin(), origin);
    // Copies share what system() found.
    const PasswordHasher copy = hasher;
    QCOMPARE(copy.origin(), origin);
}

// Follows a cost from the PAM line into a real hash. Comparing with cost 6 alone would not show
// that 6 differs from the default, so cost 5 serves as the counterexample.
void PasswordHasherTest::systemMethodHashes()
{
    QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), passwdService));
    QVERIFY(SystemFixture::writePamService(QStringLiteral("common-password"), commonPassword("obscure yescrypt rounds=6")));
    const PasswordHasher hasher = PasswordHasher::system();
    QCOMPARE(hasher.cost(), 6);
    const QString hash = hasher.hash(QStringLiteral("secret"));
    const QString costOf6 = PasswordHasher(PasswordHasher::Yescrypt, 6).hash(QStringLiteral("secret"));
    const QString costOf5 = PasswordHasher(PasswordHasher::Yescrypt, 5).hash(QStringLiteral("secret"));
    // "$y$", then the parameters that carry the cost.
    const auto parameters = [](const QString &yescrypt) {
        // Fields 0 to 2 between the dollar signs: for "$y$j9T$salt$hash" they are empty, "y" and
        // "j9T", which gives "$y$j9T". The salt is left out, as it differs in each hash.
        return yescrypt.section(QLatin1Char('$'), 0, 2);
    };
    QCOMPARE(parameters(hash), parameters(costOf6));
    QVERIFY(parameters(hash) != parameters(costOf5));
    QVERIFY(PasswordHasher::verifyPassword(QStringLiteral("secret"), hash));
}

// option is the name pam_unix has for its method, as the warning quotes it, and not the argument
// as written: md5crypt is reported as md5, and a line without a method as des.
void PasswordHasherTest::systemFallbackWarns_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QByteArray>("loginDefs");
    QTest::addColumn<QString>("option");

    QTest::newRow("md5") << QByteArray("md5") << QByteArray() << QStringLiteral("md5");
    QTest::newRow("md5crypt, taken as md5") << QByteArray("md5crypt") << QByteArray() << QStringLiteral("md5");
    QTest::newRow("bigcrypt") << QByteArray("bigcrypt") << QByteArray() << QStringLiteral("bigcrypt");
    // sha256 is a method that PasswordHasher knows by name, but it is not available here and so
    // ends in the fallback like those it does not offer.
    QTest::newRow("sha256, legacy on Debian") << QByteArray("sha256") << QByteArray() << QStringLiteral("sha256");
    // pam_unix's own default is DES.
    QTest::newRow("no method anywhere") << QByteArray("obscure") << QByteArray() << QStringLiteral("des");
    QTest::newRow("DES from login.defs") << QByteArray("obscure") << QByteArray("ENCRYPT_METHOD DES\n") << QStringLiteral("des");
}

void PasswordHasherTest::systemFallbackWarns()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QByteArray, loginDefs);
    QFETCH(QString, option);

    QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "password required pam_unix.so " + arguments + '\n'));
    QVERIFY(SystemFixture::writeLoginDefs(loginDefs));
    WarningCapture capture;
    const PasswordHasher hasher = PasswordHasher::system();
    // The fallback has to look like preferred(), with cost 0 and no origin, so that a caller does
    // not take yescrypt for the system's own choice.
    QCOMPARE(hasher.method(), PasswordHasher::preferred().method());
    QCOMPARE(hasher.cost(), 0);
    QCOMPARE(hasher.origin(), QString());
    // The whole list is compared, so a second warning would fail the test too. The line is 1 as
    // the service written above has only that one.
    QCOMPARE(capture.warnings(),
             QStringList{QStringLiteral("PasswordHasher: pam_unix at /etc/pam.d/passwd:1 hashes with \"%1\", which libxcrypt does not make here or counts as "
                                        "legacy; hashing with yescrypt instead")
                             .arg(option)});
}

void PasswordHasherTest::buffersWiped()
{
    const QString password = QStringLiteral("correct horse");
    // Emptied before watching starts, so that the count below covers the three operations that
    // follow and nothing else.
    g_hashAreas.clear();
    g_wipedAreas.clear();
    g_staticCryptCalls = 0;
    g_watching = true;
    // Each of the two hash() calls asks for one salt, and together with verifyPassword() they run
    // crypt_rn() three times. A salt records one area and a crypt_rn() two, which makes the 2 + 3
    // * 2 = 8 expected below.
    const QString hash = PasswordHasher(PasswordHasher::Yescrypt).hash(password);
    const bool verified = PasswordHasher::verifyPassword(password, hash);
    const QString systemHash = PasswordHasher::system().hash(password);
    // Before the checks, because a failing QVERIFY returns from the function at once and would
    // leave the watching on.
    g_watching = false;

    QVERIFY(!hash.isEmpty());
    QVERIFY(verified);
    QVERIFY(!systemHash.isEmpty());
    // crypt() keeps its result in libxcrypt's static storage, for any thread.
    QCOMPARE(g_staticCryptCalls, 0);
    // Two crypt_rn() calls and two salts, each with its work area and the
    // password's bytes; every one of them wiped before the call returned.
    QCOMPARE(g_hashAreas.size(), 2 + 3 * 2);
    // The phrases on this list are the byte arrays the library handed to crypt_rn(), not the
    // QString of this test, which stays as it is.
    for (const Area &area : std::as_const(g_hashAreas)) {
        QVERIFY2(wiped(area), qPrintable(QStringLiteral("%1 bytes at %2 not wiped").arg(area.size).arg(quintptr(area.start), 0, 16)));
    }
}

QTEST_GUILESS_MAIN(PasswordHasherTest)

#include "passwordhashertest.moc"
