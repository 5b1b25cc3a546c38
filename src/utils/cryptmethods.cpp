/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "cryptmethods.h"

#include <QRegularExpression>

#include <iterator>

namespace
{
const CryptMethods::Method methods[] = {
    {PasswordHasher::Yescrypt, "$y$", "yescrypt", "yescrypt"},
    {PasswordHasher::GostYescrypt, "$gy$", "gost-yescrypt", "gost_yescrypt"},
    {PasswordHasher::Scrypt, "$7$", "scrypt", nullptr},
    {PasswordHasher::Bcrypt, "$2b$", "bcrypt", "blowfish"},
    {PasswordHasher::Sha512Crypt, "$6$", "sha512crypt", "sha512"},
    {PasswordHasher::Sha256Crypt, "$5$", "sha256crypt", "sha256"},
};

struct Form {
    const char *prefix;
    const char *pattern;
};

// The "hashed passphrase format" of each method in crypt(5), where the
// page's own pattern fits what libxcrypt writes. crypt_checksalt() looks at
// the setting alone, and "$6$salt$" would pass it: a hash that no password
// matches, which a tool must not take for a stored password.
const Form forms[] = {
    {"$y$", "\\$y\\$[./A-Za-z0-9]+\\$[./A-Za-z0-9]{0,86}\\$[./A-Za-z0-9]{43}"},
    {"$gy$", "\\$gy\\$[./A-Za-z0-9]+\\$[./A-Za-z0-9]{0,86}\\$[./A-Za-z0-9]{43}"},
    {"$7$", "\\$7\\$[./A-Za-z0-9]{11,97}\\$[./A-Za-z0-9]{43}"},
    {"$2", "\\$2[abxy]\\$[0-9]{2}\\$[./A-Za-z0-9]{53}"},
    {"$6$", "\\$6\\$(rounds=[1-9][0-9]+\\$)?[^$:\\n]{1,16}\\$[./0-9A-Za-z]{86}"},
    {"$5$", "\\$5\\$(rounds=[1-9][0-9]+\\$)?[^$:\\n]{1,16}\\$[./0-9A-Za-z]{43}"},
    {"$1$", "\\$1\\$[^$:\\n]{1,8}\\$[./0-9A-Za-z]{22}"},
    {"$md5", "\\$md5(,rounds=[1-9][0-9]+)?\\$[./0-9A-Za-z]{8}\\${1,2}[./0-9A-Za-z]{22}"},
    {"$3$", "\\$3\\$\\$[0-9a-f]{32}"},
    {"_", "_[./0-9A-Za-z]{19}"},
    // descrypt, and bigcrypt with its further blocks of eleven.
    {"", "[./0-9A-Za-z]{13}([./0-9A-Za-z]{11}){0,15}"},
};

const Form *formOf(const QByteArray &hash)
{
    for (const Form &form : forms) {
        const QByteArray prefix(form.prefix);
        if (prefix.isEmpty() ? !hash.startsWith('$') : hash.startsWith(prefix)) {
            return &form;
        }
    }
    return nullptr;
}
}

const CryptMethods::Method &CryptMethods::find(PasswordHasher::Method method)
{
    for (const Method &entry : methods) {
        if (entry.method == method) {
            return entry;
        }
    }
    return methods[0];
}

const CryptMethods::Method *CryptMethods::fromPamOption(const QByteArray &option)
{
    for (const Method &entry : methods) {
        if (entry.pamOption && option == entry.pamOption) {
            return &entry;
        }
    }
    return nullptr;
}

const CryptMethods::Method *CryptMethods::fromPrefix(const QByteArray &prefix)
{
    for (const Method &entry : methods) {
        if (prefix == entry.prefix) {
            return &entry;
        }
    }
    return nullptr;
}

bool CryptMethods::hasWholeForm(const QByteArray &hash)
{
    const Form *form = formOf(hash);
    if (!form) {
        return true;
    }
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QLatin1String(form->pattern)));
    return expression.match(QString::fromLatin1(hash)).hasMatch();
}
