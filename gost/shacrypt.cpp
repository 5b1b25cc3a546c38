/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "shacrypt.h"

#include <cstdio>
#include <cstring>

#include <string.h> // explicit_bzero

namespace
{
const char cryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char roundsField[] = "rounds=";
constexpr std::size_t roundsFieldLength = sizeof(roundsField) - 1;
constexpr std::size_t maxSaltLength = 16;
// As libxcrypt: longer keys would make every round hash them again, so a
// caller could make one call run for minutes.
constexpr std::size_t maxKeyLength = 511;
constexpr unsigned long defaultRounds = 5000;
constexpr unsigned long minRounds = 1000;
constexpr unsigned long maxRounds = 999999999;

bool initialiseLibgcrypt()
{
    // libgcrypt wants gcry_check_version() before any other call; the
    // static makes concurrent first calls wait for it. No version to
    // demand: CryptDigest asks for the digest it needs. The rest of the
    // set-up (secure memory, GCRYCTL_INITIALIZATION_FINISHED) belongs to the
    // application, which may have done it already or do it later.
    static const bool initialised = gcry_check_version(nullptr) != nullptr;
    return initialised;
}

struct Setting {
    const char *salt = nullptr;
    std::size_t saltLength = 0;
    unsigned long rounds = defaultRounds;
    bool hasRoundsField = false;
};

// Decimal, without sign or leading zero, in range, ended by "$".
bool parseRounds(const char *&cursor, unsigned long &rounds)
{
    if (*cursor < '1' || *cursor > '9') {
        return false;
    }
    unsigned long value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        const auto digit = static_cast<unsigned long>(*cursor - '0');
        // Checked before the step: where unsigned long has 32 bits, ten
        // digits would wrap around into the range and be taken.
        if (value > (maxRounds - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        ++cursor;
    }
    if (*cursor != '$' || value < minRounds) {
        return false;
    }
    ++cursor;
    rounds = value;
    return true;
}

bool parseSetting(const char *prefix, const char *text, Setting &setting)
{
    const std::size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(text, prefix, prefixLength) != 0) {
        return false;
    }
    const char *cursor = text + prefixLength;
    if (std::strncmp(cursor, roundsField, roundsFieldLength) == 0) {
        cursor += roundsFieldLength;
        if (!parseRounds(cursor, setting.rounds)) {
            return false;
        }
        setting.hasRoundsField = true;
    }
    const std::size_t saltLength = std::strspn(cursor, cryptAlphabet);
    if (cursor[saltLength] != '\0' && cursor[saltLength] != '$') {
        return false;
    }
    setting.salt = cursor;
    setting.saltLength = saltLength < maxSaltLength ? saltLength : maxSaltLength;
    return true;
}

// Bytes b2, b1, b0 as the crypt-base64 characters of their 24 bits, lowest six bits first.
char *appendBase64(char *out, unsigned char b2, unsigned char b1, unsigned char b0, int characters)
{
    unsigned int bits = (static_cast<unsigned int>(b2) << 16) | (static_cast<unsigned int>(b1) << 8) | b0;
    while (characters-- > 0) {
        *out++ = cryptAlphabet[bits & 0x3f];
        bits >>= 6;
    }
    return out;
}

// The byte order of SHA-512 crypt: 21 groups of bytes i, i + 21, i + 42 in
// turn, the lead byte rotating, then the last byte alone.
char *appendDigest(char *out, const unsigned char (&digest)[KelmoGost::digestSize])
{
    for (int group = 0; group < 21; ++group) {
        const unsigned char first = digest[group];
        const unsigned char second = digest[group + 21];
        const unsigned char third = digest[group + 42];
        switch (group % 3) {
        case 0:
            out = appendBase64(out, first, second, third, 4);
            break;
        case 1:
            out = appendBase64(out, second, third, first, 4);
            break;
        default:
            out = appendBase64(out, third, first, second, 4);
            break;
        }
    }
    return appendBase64(out, 0, 0, digest[63], 2);
}

using KelmoGost::CryptDigest;
using KelmoGost::digestSize;
using Digest = unsigned char[digestSize];

struct Bytes {
    const unsigned char *data;
    std::size_t size;
};

// The digest of key, salt, key ("B").
void alternateDigest(CryptDigest &digest, Bytes key, Bytes salt, Digest &result)
{
    digest.add(key.data, key.size);
    digest.add(salt.data, salt.size);
    digest.add(key.data, key.size);
    digest.finish(result);
}

// The digest of key and salt, the alternate digest spread over the key's
// length, and for each bit of that length, lowest first, the alternate
// digest (1) or the key (0) ("A").
void initialDigest(CryptDigest &digest, Bytes key, Bytes salt, const Digest &alternate, Digest &result)
{
    digest.add(key.data, key.size);
    digest.add(salt.data, salt.size);
    std::size_t count = key.size;
    for (; count > digestSize; count -= digestSize) {
        digest.add(alternate, digestSize);
    }
    digest.add(alternate, count);
    for (count = key.size; count > 0; count >>= 1) {
        if (count & 1) {
            digest.add(alternate, digestSize);
        } else {
            digest.add(key.data, key.size);
        }
    }
    digest.finish(result);
}

// The digest of @p input repeated @p repetitions times, spread over as many
// bytes as @p input has ("P" for the key, "S" for the salt).
void repeatedSequence(CryptDigest &digest, Bytes input, std::size_t repetitions, unsigned char *sequence)
{
    Digest repeated;
    for (std::size_t i = 0; i < repetitions; ++i) {
        digest.add(input.data, input.size);
    }
    digest.finish(repeated);
    for (std::size_t i = 0; i < input.size; ++i) {
        sequence[i] = repeated[i % digestSize];
    }
    explicit_bzero(repeated, sizeof(repeated));
}

// The rounds that make each guess of the key expensive.
void stretch(CryptDigest &digest, Bytes keySequence, Bytes saltSequence, unsigned long rounds, Digest &result)
{
    for (unsigned long round = 0; round < rounds; ++round) {
        if (round & 1) {
            digest.add(keySequence.data, keySequence.size);
        } else {
            digest.add(result, digestSize);
        }
        if (round % 3 != 0) {
            digest.add(saltSequence.data, saltSequence.size);
        }
        if (round % 7 != 0) {
            digest.add(keySequence.data, keySequence.size);
        }
        if (round & 1) {
            digest.add(result, digestSize);
        } else {
            digest.add(keySequence.data, keySequence.size);
        }
        digest.finish(result);
    }
}

void hash(CryptDigest &digest, Bytes key, const Setting &setting, Digest &result)
{
    const Bytes salt = {reinterpret_cast<const unsigned char *>(setting.salt), setting.saltLength};

    Digest alternate;
    alternateDigest(digest, key, salt, alternate);
    initialDigest(digest, key, salt, alternate, result);
    unsigned char keySequence[maxKeyLength];
    repeatedSequence(digest, key, key.size, keySequence);
    unsigned char saltSequence[maxSaltLength];
    repeatedSequence(digest, salt, 16u + result[0], saltSequence);
    stretch(digest, {keySequence, key.size}, {saltSequence, salt.size}, setting.rounds, result);

    // All but the result would help to find the key.
    explicit_bzero(alternate, sizeof(alternate));
    explicit_bzero(keySequence, sizeof(keySequence));
    explicit_bzero(saltSequence, sizeof(saltSequence));
}
}

namespace KelmoGost
{
CryptDigest::CryptDigest(int algorithm)
{
    if (!initialiseLibgcrypt() || gcry_md_get_algo_dlen(algorithm) != digestSize || gcry_md_open(&m_handle, algorithm, 0) != 0) {
        m_handle = nullptr;
    }
}

CryptDigest::~CryptDigest()
{
    // Closing wipes libgcrypt's copy of the message state.
    if (m_handle) {
        gcry_md_close(m_handle);
    }
}

bool CryptDigest::isValid() const
{
    return m_handle != nullptr;
}

void CryptDigest::add(const void *data, std::size_t size)
{
    gcry_md_write(m_handle, data, size);
}

void CryptDigest::finish(unsigned char (&digest)[digestSize])
{
    std::memcpy(digest, gcry_md_read(m_handle, 0), digestSize);
    gcry_md_reset(m_handle);
}

bool shaCrypt(int algorithm, const char *prefix, const char *key, const char *setting, char *output, std::size_t outputSize)
{
    if (!prefix || !key || !setting || !output || outputSize < maxResultSize(std::strlen(prefix))) {
        return false;
    }
    const std::size_t keyLength = strnlen(key, maxKeyLength + 1);
    Setting parsed;
    if (keyLength > maxKeyLength || !parseSetting(prefix, setting, parsed)) {
        return false;
    }
    CryptDigest digest(algorithm);
    Digest result;
    if (!digest.isValid()) {
        return false;
    }
    hash(digest, {reinterpret_cast<const unsigned char *>(key), keyLength}, parsed, result);

    const int length = parsed.hasRoundsField ? std::snprintf(output, outputSize, "%s%s%lu$", prefix, roundsField, parsed.rounds)
                                             : std::snprintf(output, outputSize, "%s", prefix);
    char *out = output + length;
    std::memcpy(out, parsed.salt, parsed.saltLength);
    out += parsed.saltLength;
    *out++ = '$';
    out = appendDigest(out, result);
    *out = '\0';
    explicit_bzero(result, sizeof(result));
    return true;
}
}
