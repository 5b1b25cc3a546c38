/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOGOST_SHACRYPT_H
#define KELMOGOST_SHACRYPT_H

#include <gcrypt.h>

#include <cstddef>

namespace KelmoGost
{
/// The size of every digest the construction takes, in bytes.
constexpr std::size_t digestSize = 64;

/// Room for the longest result of shaCrypt(), with its terminating NUL, for
/// a scheme prefix of @p prefixLength characters.
constexpr std::size_t maxResultSize(std::size_t prefixLength)
{
    // prefix, "rounds=999999999$", 16 salt characters, "$", 86 digest characters, NUL
    return prefixLength + 17 + 16 + 1 + 86 + 1;
}

/**
 * One libgcrypt message digest of 64 bytes, reused from message to message.
 */
class CryptDigest
{
public:
    explicit CryptDigest(int algorithm);
    ~CryptDigest();

    CryptDigest(const CryptDigest &) = delete;
    CryptDigest &operator=(const CryptDigest &) = delete;

    /// False when libgcrypt cannot give this algorithm, or it is not 64 bytes long.
    bool isValid() const;

    void add(const void *data, std::size_t size);
    /// Writes the digest of everything added since the last finish() and
    /// starts a new message.
    void finish(unsigned char (&digest)[digestSize]);

private:
    gcry_md_hd_t m_handle = nullptr;
};

/**
 * The SHA-crypt construction ("$6$" of SHA-512 crypt), with the 64-byte
 * digest @p algorithm in place of SHA-512.
 *
 * @p setting is @p prefix, an optional "rounds=N$" (1000 to 999999999, no
 * leading zeros; 5000 rounds without it), and a salt of the crypt alphabet
 * that ends at "$" or at the end of the string; characters after that "$"
 * are ignored, so a stored hash is a valid setting, and only the first 16
 * salt characters count. @p key is read up to its NUL, at most 511 bytes.
 *
 * On success, writes the setting in normal form (prefix, the rounds field
 * only if given, salt, "$") and the 86-character crypt-base64 digest to
 * @p output, NUL-terminated, and returns true. Returns false and leaves
 * @p output undefined for a malformed setting, a key that is too long,
 * an output of less than maxResultSize() bytes, or a hash failure.
 */
bool shaCrypt(int algorithm, const char *prefix, const char *key, const char *setting, char *output, std::size_t outputSize);
}

#endif
