/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/passwordhasher.h>

#include "cryptmethods.h"
#include "cryptscratch.h"
#include "pamstack.h"
#include "pamunixhashing.h"
#include "passwordtext.h"
#include "secretbytes.h"
#include "utils_debug.h"

#include <QSharedData>

#include <cerrno>
#include <cstring>

#include <crypt.h>
#include <string.h>

namespace
{
// Makes and checks crypt(5) hash strings through libxcrypt. A hasher is only a method and a cost;
// hash() turns the pair into a Setting, a fresh salt, and gives that with the password to
// crypt_rn(). system() takes the pair from the pam_unix line of the passwd service and from
// login.defs, and falls back on preferred() where libxcrypt will not make that choice. Checking
// needs no hasher: verifyPassword() passes the string through checkHash(), hashes again with the
// stored string as setting, and compares. Failures come back as an empty string, false or
// InvalidHash, not as exceptions.
const char pamDirectory[] = "/etc/pam.d";
const char passwdService[] = "passwd";
const char loginDefsPath[] = "/etc/login.defs";

// A salt from crypt_gensalt_rn(), which draws its random bytes from the
// kernel itself; empty where the method or cost is refused. The buffer
// is wiped on the way out, as every one that the hashing touches.
class Setting
{
public:
    Setting(const char *prefix, int cost)
    {
        // Cast to unsigned long, a negative cost would become a huge count: -1 would ask for
        // ULONG_MAX rounds. It gets the error of an invalid argument without a call.
        if (cost >= 0) {
            errno = 0;
            m_valid = crypt_gensalt_rn(prefix, static_cast<unsigned long>(cost), nullptr, 0, m_buffer, sizeof(m_buffer)) != nullptr;
            // Kept at once, since later calls may change errno before hash() logs it. It means
            // something only while m_valid is false.
            m_error = errno;
        } else {
            m_error = EINVAL;
        }
    }
    ~Setting()
    {
        explicit_bzero(m_buffer, sizeof(m_buffer));
    }
    Setting(const Setting &) = delete;
    Setting &operator=(const Setting &) = delete;

    bool isValid() const
    {
        return m_valid;
    }
    // libxcrypt makes the method here and counts it as strong.
    bool isCurrent() const
    {
        return m_valid && crypt_checksalt(m_buffer) == CRYPT_SALT_OK;
    }
    const char *text() const
    {
        return m_buffer;
    }
    int error() const
    {
        return m_error;
    }

private:
    char m_buffer[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    bool m_valid = false;
    int m_error = 0;
};

// The lengths are compared first, so the loop stays within both strings. Differences gather by OR:
// 'a' against 'b' is 0x61 ^ 0x62 = 0x03, and no later match can clear those bits again.
bool equalInConstantTime(const char *computed, const QByteArray &stored)
{
    const size_t length = std::strlen(computed);
    if (length != size_t(stored.size())) {
        return false;
    }
    // Every byte, whatever the first difference, so that the time taken
    // says nothing of how much of a guess was right.
    volatile unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i) {
        difference |= static_cast<unsigned char>(computed[i] ^ stored.at(int(i)));
    }
    return difference == 0;
}

// A stored hash is printable ASCII without ":" or blanks, which would
// break the shadow line apart; anything else is no hash of libxcrypt's.
bool isHashText(const QString &hash)
{
    // What passes lies in 0x21 to 0x7e, so the toLatin1() of the callers loses nothing, and no NUL
    // can cut the C string short.
    for (const QChar character : hash) {
        const ushort code = character.unicode();
        if (code <= 0x20 || code >= 0x7f || code == ':') {
            return false;
        }
    }
    return !hash.isEmpty();
}

PasswordHasher::Method preferredMethod()
{
    // The library's preference may be a prefix that the table does not list; yescrypt then stands
    // in.
    const CryptMethods::Method *method = CryptMethods::fromPrefix(crypt_preferred_method());
    return method ? method->method : PasswordHasher::Yescrypt;
}
}

class PasswordHasherPrivate : public QSharedData
{
public:
    PasswordHasher::Method method = PasswordHasher::Yescrypt;
    int cost = 0;
    // "FILE:LINE" of the pam_unix line whose choice the hasher follows. Only system() sets it, so
    // it stays empty for every other hasher, the fallback of system() included.
    QString origin;

    const CryptMethods::Method &entry() const
    {
        return CryptMethods::find(method);
    }
};

// Nothing is checked here: a cost that the method refuses shows only in isAvailable() or hash().
PasswordHasher::PasswordHasher(Method method, int cost)
    : d(new PasswordHasherPrivate)
{
    d->method = method;
    d->cost = cost;
}

PasswordHasher::PasswordHasher(const PasswordHasher &other) = default;
PasswordHasher::PasswordHasher(PasswordHasher &&other) noexcept = default;
PasswordHasher &PasswordHasher::operator=(const PasswordHasher &other) = default;
PasswordHasher &PasswordHasher::operator=(PasswordHasher &&other) noexcept = default;
PasswordHasher::~PasswordHasher() = default;

PasswordHasher PasswordHasher::preferred()
{
    return PasswordHasher(preferredMethod());
}

PasswordHasher PasswordHasher::system()
{
    const QList<PamStack::ModuleLine> lines = PamStack::moduleLines(QLatin1String(pamDirectory), QLatin1String(passwdService), "password");
    const PamStack::ModuleLine *unixLine = PamStack::findModule(lines, "pam_unix.so");
    if (!unixLine) {
        return preferred();
    }
    const QString origin = unixLine->file + QLatin1Char(':') + QString::number(unixLine->line);
    const PamUnixHashing::Choice choice = PamUnixHashing::choose(unixLine->arguments, QLatin1String(loginDefsPath), SessionLimits::installedRuleSet());
    const CryptMethods::Method *method = CryptMethods::fromPamOption(choice.option);
    // Tried together with its cost, since a method that libxcrypt makes may still refuse the
    // configured count. The fallback does not take over choice.rounds, which was meant for another
    // method.
    if (!method || !PasswordHasher(method->method, choice.rounds).isAvailable()) {
        const PasswordHasher fallback = preferred();
        qCWarning(KELMOUSERSQT_UTILS,
                  "PasswordHasher: pam_unix at %s hashes with \"%s\", which libxcrypt does not make here or counts as legacy; hashing with %s instead",
                  qPrintable(origin),
                  choice.option.constData(),
                  qPrintable(fallback.methodName()));
        return fallback;
    }
    PasswordHasher hasher(method->method, choice.rounds);
    hasher.d->origin = origin;
    return hasher;
}

QList<PasswordHasher::Method> PasswordHasher::availableMethods()
{
    QList<Method> methods;
    // The order here is the order of the result. Each method is tried by drawing a salt, so the
    // list follows the libxcrypt that is installed.
    for (Method method : {Yescrypt, GostYescrypt, Scrypt, Bcrypt, Sha512Crypt, Sha256Crypt}) {
        if (PasswordHasher(method).isAvailable()) {
            methods.append(method);
        }
    }
    return methods;
}

PasswordHasher::Method PasswordHasher::method() const
{
    return d->method;
}

int PasswordHasher::cost() const
{
    return d->cost;
}

QString PasswordHasher::methodName() const
{
    return QLatin1String(d->entry().name);
}

QString PasswordHasher::prefix() const
{
    return QLatin1String(d->entry().prefix);
}

QString PasswordHasher::origin() const
{
    return d->origin;
}

bool PasswordHasher::isAvailable() const
{
    // Draws a whole salt and throws it away; the answer therefore holds for this method at this
    // cost, not for the method in general.
    return Setting(d->entry().prefix, d->cost).isCurrent();
}

QString PasswordHasher::hash(const QString &password) const
{
    const char *name = d->entry().name;
    // The refusals come before the password is copied into key, so a call that cannot succeed
    // leaves no further copy of it. The messages name the method but not the password.
    if (!PasswordText::isHashable(password)) {
        qCWarning(KELMOUSERSQT_UTILS, "PasswordHasher: %s: a password that holds U+0000 or half a surrogate pair is not hashed", name);
        return QString();
    }
    const Setting setting(d->entry().prefix, d->cost);
    // isCurrent() is false for a missing salt too; asking isValid() first keeps a refused cost,
    // which has an errno to report, apart from a legacy method, which has none.
    if (!setting.isValid()) {
        qCWarning(KELMOUSERSQT_UTILS, "PasswordHasher: %s: no salt of cost %d: %s", name, d->cost, std::strerror(setting.error()));
        return QString();
    }
    if (!setting.isCurrent()) {
        qCWarning(KELMOUSERSQT_UTILS, "PasswordHasher: %s: libxcrypt counts the method as legacy here", name);
        return QString();
    }
    const CryptScratch scratch;
    const SecretBytes key(password);
    errno = 0;
    // Unlike crypt(), crypt_rn() reports failure with null and not with a token starting with "*",
    // so the null check is enough.
    const char *result = crypt_rn(key.constData(), setting.text(), scratch.data(), scratch.size());
    if (!result) {
        qCWarning(KELMOUSERSQT_UTILS, "PasswordHasher: %s: hashing failed: %s", name, std::strerror(errno));
        return QString();
    }
    // The result points into scratch, so it must be copied here, before scratch goes out of scope.
    return QString::fromLatin1(result);
}

PasswordHasher::HashState PasswordHasher::checkHash(const QString &hash)
{
    if (!isHashText(hash)) {
        return InvalidHash;
    }
    const QByteArray bytes = hash.toLatin1();
    const int state = crypt_checksalt(bytes.constData());
    // crypt_checksalt() judges the setting at the head of the string, not the digest behind it, so
    // a hash cut short could pass; hasWholeForm() is asked for the rest.
    if (state == CRYPT_SALT_INVALID || !CryptMethods::hasWholeForm(bytes)) {
        return InvalidHash;
    }
    // Every other state that libxcrypt knows, such as a method disabled or too cheap, counts as
    // legacy too.
    return state == CRYPT_SALT_OK ? CurrentHash : LegacyHash;
}

bool PasswordHasher::verifyPassword(const QString &password, const QString &hash)
{
    // Only InvalidHash is turned away: a legacy hash can still be verified, though hash() would
    // not make one.
    if (!PasswordText::isHashable(password) || checkHash(hash) == InvalidHash) {
        return false;
    }
    const QByteArray stored = hash.toLatin1();
    const CryptScratch scratch;
    const SecretBytes key(password);
    // crypt_rn() reads method, cost and salt from the head of the stored hash, so the right
    // password gives the same string again.
    const char *result = crypt_rn(key.constData(), stored.constData(), scratch.data(), scratch.size());
    return result && equalInConstantTime(result, stored);
}
