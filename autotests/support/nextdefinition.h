/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_NEXTDEFINITION_H
#define KELMOUSERSQT_NEXTDEFINITION_H

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

/**
 * libc's own definition of the function @p name, the next one after this
 * program's: for a test or benchmark that defines a libc function itself,
 * exported, so that the library calls it, and hands each call on.
 *
 * Ends the process when there is none, since every call would then be lost.
 */
template<typename Function>
Function nextDefinition(const char *name)
{
    void *const found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "no definition of %s after the program's own\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

#endif
