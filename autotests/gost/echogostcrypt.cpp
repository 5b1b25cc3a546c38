/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A libgost.so.2 whose gost_crypt hands back the setting and the key it got,
// byte for byte, so that a test sees the very call the library makes. Two
// keys stand for the ways a crypt function fails: "null" and "token" (the
// failure token of libxcrypt).

#include <cstdio>
#include <cstring>

extern "C" __attribute__((visibility("default"))) char *gost_crypt(const char *key, const char *setting)
{
    thread_local char result[4096];
    if (std::strcmp(key, "null") == 0) {
        return nullptr;
    }
    if (std::strcmp(key, "token") == 0) {
        std::snprintf(result, sizeof(result), "*0");
    } else {
        std::snprintf(result, sizeof(result), "%s%s", setting, key);
    }
    return result;
}
