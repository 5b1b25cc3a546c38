/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_CRYPTMETHODS_H
#define KELMOUSERSQT_CRYPTMETHODS_H

#include "passwordhasher.h"

#include <QByteArray>

/// What the library knows of libxcrypt's hashing methods.
namespace CryptMethods
{
/// One method that PasswordHasher makes hashes with.
struct Method {
    PasswordHasher::Method method;
    /// The prefix of its settings and hashes, as crypt_gensalt_rn() takes it.
    const char *prefix;
    /// Its name in crypt(5).
    const char *name;
    /// pam_unix's option for it.
    const char *pamOption;
};

/// The entry of @p method; every Method has one.
const Method &find(PasswordHasher::Method method);

/// The entry whose pam_unix option is @p option, or null where pam_unix's
/// method is none of ours (md5, bigcrypt, des).
const Method *fromPamOption(const QByteArray &option);

/// The entry whose prefix is @p prefix, or null.
const Method *fromPrefix(const QByteArray &prefix);

/**
 * Whether @p hash, which crypt_checksalt() accepts, has the whole form of a
 * hash of its method in crypt(5), salt and digest, rather than a setting
 * alone or a cut one. Methods whose form is not known here pass.
 */
bool hasWholeForm(const QByteArray &hash);
}

#endif
