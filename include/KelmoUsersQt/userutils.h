/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERUTILS_H
#define KELMOUSERSQT_USERUTILS_H

#include "kelmousersqt_export.h"

#include <QString>

class QObject;
class QRegularExpressionValidator;

/**
 * @class UserUtils userutils.h <KelmoUsersQt/UserUtils>
 *
 * Helpers for account tools: validators for the fields of a new account,
 * password hashing, and the stock face pictures installed with the desktop.
 *
 * @snippet userutils.cpp validator
 *
 * @snippet userutils.cpp hash
 *
 * Every function is static; the class holds no state. Nothing here writes a
 * system file: storing a name, a hash or a picture is the tool's business.
 *
 * @par GOST hashes and libgost.so.2
 * saltPassword(password, true) hashes with gost_crypt() of libgost.so.2,
 * loaded on the first call. No Debian release packages a libgost.so.2, so
 * on a stock Debian system that call returns an empty string, with the
 * warning below. The project's gost/ directory builds one (Streebog-512 in
 * the SHA-crypt construction), installed only when the library is
 * configured with -DKELMO_INSTALL_LIBGOST=ON; a platform's own takes its
 * place where there is one. No Debian login verifies its "$gost12512hash$"
 * strings; for GOST hashes in /etc/shadow use PasswordHasher::GostYescrypt.
 *
 * @par Log messages
 * In the category "kelmo.users.utils", as a warning, once per process at
 * the first GOST hash: "UserUtils: unable to load libgost.so.2: REASON"
 * where the library is missing or has no gost_crypt(). The validators and
 * the stock faces log nothing. A tool silences it with the rule
 * "kelmo.users.utils.warning=false" (QLoggingCategory::setFilterRules(), or
 * QT_LOGGING_RULES), which silences PasswordHasher's warnings too.
 */
class KELMOUSERSQT_EXPORT UserUtils
{
public:
    /**
     * Creates a validator for user names.
     *
     * The pattern is the value of the line NAME_REGEX="..." in
     * "/etc/adduser.conf", read anew at each call. When the file gives no
     * usable value, a name is a lower-case letter, then lower-case letters,
     * digits, "_" and "-". Names longer than 32 characters are invalid.
     *
     * @param parent the owner of the new validator; with a null parent the
     *               caller owns it
     */
    static QRegularExpressionValidator *createUserNameValidator(QObject *parent);

    /**
     * Creates a validator for group names: a lower-case letter or "_", then
     * lower-case letters, digits, "_" and "-", optionally ending in one "$";
     * at most 32 characters.
     *
     * @param parent the owner of the new validator; with a null parent the
     *               caller owns it
     */
    static QRegularExpressionValidator *createGroupNameValidator(QObject *parent);

    /**
     * Creates a validator for the GECOS (comment) field: at most five
     * comma-separated fields, any of them empty, without ":" or control
     * characters, which would break the passwd line apart.
     *
     * @param parent the owner of the new validator; with a null parent the
     *               caller owns it
     */
    static QRegularExpressionValidator *createGecosValidator(QObject *parent);

    /**
     * @return one character of the crypt salt alphabet
     *         ("A"–"Z", "a"–"z", ".", "/", "0"–"9"), drawn from the system's
     *         cryptographically secure generator
     */
    static char saltCharacter();

    /**
     * Hashes a password with a fresh 16-character salt.
     *
     * For a password that the system's login must verify, use
     * PasswordHasher::system() instead: it hashes as `passwd` does on this
     * machine (yescrypt on Debian 12 and 13), where this function makes
     * SHA-512 crypt hashes at libxcrypt's default 5000 rounds, weaker than
     * those, and GOST hashes that no login on Debian verifies.
     *
     * SHA-512 crypt comes from libcrypt. The GOST scheme comes from
     * libgost.so.2, which is loaded on its first use; where it cannot be
     * loaded, a single warning is logged and every GOST hash fails. No
     * Debian release has a libgost.so.2: the project builds one of its own
     * (gost/, installed only on request), for tools that check such hashes
     * with it themselves. Its "$gost12512hash$" strings are no method of
     * libxcrypt: pam_unix refuses every password against one, so an
     * account given one in /etc/shadow cannot log in. For GOST hashes
     * there, use PasswordHasher::GostYescrypt.
     *
     * A password that contains U+0000 or is not valid UTF-16 (a surrogate
     * without its other half) is refused with the empty string, with either
     * scheme: the hash functions would see only the text before the U+0000,
     * or a "?" for the surrogate, and the hash would be that of another
     * password.
     *
     * @param password the plain-text password, passed to the hash as UTF-8
     * @param gost @c true for the GOST scheme ("$gost12512hash$", from
     *             libgost.so.2), @c false for SHA-512 crypt ("$6$")
     * @return the crypt string (setting followed by the hash), or an empty
     *         string when hashing failed, for example for a password of
     *         512 bytes or more, or one that is refused as above
     */
    static QString saltPassword(const QString &password, bool gost);

    /**
     * @return the directory of the stock face pictures,
     *         "/usr/share/nuv/faces", whether it exists or not
     */
    static QString userIconPath();

    /**
     * Picks a stock face picture from userIconPath() and its direct
     * subdirectories.
     *
     * @param preferDefault @c true to return the red default face
     *                      ("default-user-red.*") when there is one
     * @return the absolute path of the picture, or a null string when there
     *         is none. A random pick that lands on a file whose name
     *         contains "default-user-red." takes the next file of the
     *         listing instead (wrapping to the first), whatever that one is
     *         called.
     */
    static QString getRandomUserIcon(bool preferDefault);
};

#endif
