/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// libgost.so.2: the crypt-style hash "$gost12512hash$", SHA-crypt with the
// Streebog-512 digest of GOST R 34.11-2012.

#include "shacrypt.h"

namespace
{
const char gostPrefix[] = "$gost12512hash$";
}

extern "C" __attribute__((visibility("default"))) char *gost_crypt(const char *key, const char *setting) noexcept
{
    // One result per thread, as crypt() has, so that threads do not
    // overwrite each other's hash.
    thread_local char result[KelmoGost::maxResultSize(sizeof(gostPrefix) - 1)];
    if (!KelmoGost::shaCrypt(GCRY_MD_STRIBOG512, gostPrefix, key, setting, result, sizeof(result))) {
        return nullptr;
    }
    return result;
}
