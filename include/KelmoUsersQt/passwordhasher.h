/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PASSWORDHASHER_H
#define KELMOUSERSQT_PASSWORDHASHER_H

#include "kelmousersqt_export.h"

#include <QList>
#include <QSharedDataPointer>
#include <QString>

class PasswordHasherPrivate;

/**
 * @class PasswordHasher passwordhasher.h <KelmoUsersQt/PasswordHasher>
 *
 * Hashes passwords as the system itself does, and checks stored hashes.
 *
 * @snippet passwordhasher.cpp system
 *
 * system() hashes with the method and cost that `passwd` would use on this
 * machine for a new password: those of pam_unix in the password stack of
 * the PAM service "passwd" (the hashing option and "rounds=" of its line,
 * on Debian in "/etc/pam.d/common-password", and what pam_unix takes from
 * "/etc/login.defs" where the line names none). A tool that sets passwords
 * should use it: an administrator's choice of method and cost then holds
 * for the tool as for `passwd`. A PasswordHasher built with a Method hashes
 * with that method, for a tool that must offer one, such as gost-yescrypt
 * where GOST algorithms are required.
 *
 * Every method here is one that libxcrypt makes and that pam_unix verifies
 * at login on Debian 12 and 13: yescrypt ("$y$", the default of both
 * releases), gost-yescrypt ("$gy$", Streebog over yescrypt), scrypt,
 * bcrypt and sha512crypt. The "$gost12512hash$" strings of
 * UserUtils::saltPassword() are not among them: no login on Debian can
 * verify one, so an account given one cannot log in.
 *
 * Salts come from libxcrypt's own random source (crypt_gensalt_rn()), hashes
 * from its reentrant crypt_rn(); every buffer that held the password, the
 * salt or the hash is cleared before a call returns. A failure gives an
 * empty string and a warning in the category "kelmo.users.utils" that names
 * the method; the warning never holds the password nor the hash.
 *
 * Hashing costs time on purpose: yescrypt at its default cost takes tens
 * of milliseconds, and so does a check of a password. A tool pays it on
 * its GUI thread once for each password it sets or checks, not as the
 * password is typed.
 *
 * A PasswordHasher is an implicitly shared value; its functions may be
 * called from several threads at once.
 *
 * @par Log messages
 * In the category "kelmo.users.utils", as warnings beginning with
 * "PasswordHasher: ", never holding a password or a hash:
 * - from system(), where the pam_unix line asks for a method that libxcrypt
 *   does not make here or counts as legacy: the line, the method, and the
 *   method used instead;
 * - from hash(), where a password holds U+0000 or half a surrogate pair,
 *   where no salt of the cost can be made, where the method is legacy here,
 *   or where hashing failed: the method and why.
 *
 * A tool silences them with the rule "kelmo.users.utils.warning=false"
 * (QLoggingCategory::setFilterRules(), or QT_LOGGING_RULES), which silences
 * UserUtils' warning too.
 */
class KELMOUSERSQT_EXPORT PasswordHasher
{
public:
    /**
     * The hashing methods of libxcrypt that this class makes hashes with,
     * by the names of crypt(5).
     */
    enum Method {
        /// yescrypt, "$y$"; cost 1 to 11, default 5
        Yescrypt = 0,
        /// gost-yescrypt, "$gy$": yescrypt, then GOST R 34.11-2012
        /// (Streebog); cost 1 to 11, default 5
        GostYescrypt = 1,
        /// scrypt, "$7$"; cost 6 to 11
        Scrypt = 2,
        /// bcrypt, "$2b$"; cost 4 to 31, default 5; only the first 72 bytes
        /// of a password count
        Bcrypt = 3,
        /// sha512crypt, "$6$"; cost (rounds) 1000 to 999999999, default 5000
        Sha512Crypt = 4,
        /// sha256crypt, "$5$", which pam_unix can be told to make; Debian's
        /// libxcrypt counts it as legacy, and isAvailable() is @c false there
        Sha256Crypt = 5,
    };

    /// What checkHash() says of a stored hash.
    enum HashState {
        /// A whole hash of a method that libxcrypt counts as strong
        CurrentHash = 0,
        /// A whole hash of a method that libxcrypt counts as weak or has
        /// disabled (DES, bigcrypt, MD5, SHA-1, sha256crypt on Debian): the
        /// login may still verify it, but the password should be set anew
        LegacyHash = 1,
        /// Not a hash that any password matches: empty, a locked or
        /// disabled field ("!", "*", "!" in front of a hash), a setting
        /// without its hash, or a method libxcrypt does not know
        InvalidHash = 2,
    };

    /**
     * Hashes with @p method at @p cost.
     *
     * @param method the method
     * @param cost its cost parameter in the unit of crypt_gensalt(3); 0
     *             for libxcrypt's default. A cost outside the method's
     *             range makes every hash() fail.
     */
    explicit PasswordHasher(Method method, int cost = 0);
    /// Shares the settings of @p other.
    PasswordHasher(const PasswordHasher &other);
    /// Takes the settings of @p other, which may then only be assigned to or destroyed.
    PasswordHasher(PasswordHasher &&other) noexcept;
    /// Shares the settings of @p other. @return this object
    PasswordHasher &operator=(const PasswordHasher &other);
    /// Takes the settings of @p other, which may then only be assigned to
    /// or destroyed. @return this object
    PasswordHasher &operator=(PasswordHasher &&other) noexcept;
    /// Drops this object's share of the settings.
    ~PasswordHasher();

    /**
     * The method and cost that `passwd` would hash a new password with on
     * this machine, read anew at each call.
     *
     * They are those of the first pam_unix line in the password stack of
     * "/etc/pam.d/passwd" (or "/etc/pam.d/other" where there is none), with
     * the includes and substacks that libpam follows, worked out as the
     * installed pam_unix does (Linux-PAM 1.5.2 of Debian 12, 1.7.0 of
     * Debian 13): its hashing option, its "rounds=", and where it names no
     * method or cost, "ENCRYPT_METHOD", "SHA_CRYPT_MAX_ROUNDS" and
     * "YESCRYPT_COST_FACTOR" of "/etc/login.defs". origin() names the line.
     *
     * Where no such line can be read, the answer is preferred(). Where the
     * line asks for a method that libxcrypt counts as legacy here (md5,
     * bigcrypt, des, sha256 on Debian) or does not make, it is preferred()
     * too, with a warning: this class makes no hash that checkHash() would
     * call legacy.
     */
    static PasswordHasher system();

    /// @return libxcrypt's preferred method (crypt_preferred_method(),
    ///         yescrypt on Debian 12 and 13) at its default cost
    static PasswordHasher preferred();

    /// @return the methods that libxcrypt makes current hashes with on this
    ///         machine, in the order of Method
    static QList<Method> availableMethods();

    /// @return the method
    Method method() const;

    /// @return the cost parameter; 0 for libxcrypt's default
    int cost() const;

    /// @return the method's name in crypt(5), such as "yescrypt" or
    ///         "gost-yescrypt"
    QString methodName() const;

    /// @return the prefix of the method's hashes, such as "$y$"
    QString prefix() const;

    /**
     * @return where system() found the method and cost, as "file:line" of
     *         the pam_unix line, such as "/etc/pam.d/common-password:25";
     *         an empty string for any other PasswordHasher
     */
    QString origin() const;

    /// @return @c true when libxcrypt makes current hashes with this
    ///         method and cost on this machine
    bool isAvailable() const;

    /**
     * Hashes @p password with a fresh salt.
     *
     * A password that contains U+0000 or is not valid UTF-16 is refused, as
     * UserUtils::saltPassword() refuses it; an empty password is hashed like
     * any other. Whether a login then takes an empty password depends on
     * pam_unix's "nullok": Debian 12's takes one that matches the hash
     * without it; Debian 13's only with it, and then without asking for a
     * password at all, as for an empty field.
     *
     * @param password the plain-text password, hashed as UTF-8
     * @return the hash as stored in "/etc/shadow", or an empty string when
     *         hashing failed (with a warning that names the method)
     */
    QString hash(const QString &password) const;

    /**
     * Tells what a stored hash is, without a password, from its method
     * (crypt_checksalt(3)) and its form (crypt(5)); nothing is hashed.
     *
     * @param hash the second field of a line of "/etc/shadow"
     */
    static HashState checkHash(const QString &hash);

    /**
     * Checks a password against a stored hash as a login does: hashed with
     * the hash as its setting (crypt_rn()), the result compared in constant
     * time. It costs what hashing with the hash's method costs.
     *
     * @param password the plain-text password, hashed as UTF-8
     * @param hash a stored hash
     * @return @c true when @p password matches; @c false for any other
     *         password, for a refused one (see hash()) and for an
     *         InvalidHash
     */
    static bool verifyPassword(const QString &password, const QString &hash);

private:
    QSharedDataPointer<PasswordHasherPrivate> d;
};

#endif
