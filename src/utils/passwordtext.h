/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PASSWORDTEXT_H
#define KELMOUSERSQT_PASSWORDTEXT_H

#include <QString>

/// What every hash function of the library asks of a password.
namespace PasswordText
{
/**
 * Whether @p password can be hashed as typed. The hash functions take it as
 * a C string, which ends at the first NUL, and toUtf8() turns a lone
 * surrogate into "?": hashing either would store the hash of another,
 * weaker password than the one typed, which would then unlock the account.
 * A line edit accepts a pasted U+0000.
 */
bool isHashable(const QString &password);
}

#endif
