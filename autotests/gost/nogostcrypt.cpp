/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A libgost.so.2 without gost_crypt, as a foreign or broken build would be.

extern "C" __attribute__((visibility("default"))) int gost_version()
{
    return 0;
}
