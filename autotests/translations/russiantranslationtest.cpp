/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Starts the Russian translation test, which lives in a module of its own.
//
// The library translates its limit item catalogue while it is being loaded,
// before any code of a program that links it has run; a program could point
// KI18n at the catalogue of the build tree only afterwards, and the
// catalogue would stay in English. So this program does not link the
// library: it tells KI18n where the catalogue is, and only then loads the
// module, which links the library and holds the test itself. The
// application object is made by the module, after the load, as it is in a
// tool.

#include <KLocalizedString>

#include <QString>

#include <cstdio>

#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (dlopen(KELMO_LIBRARY_SONAME, RTLD_NOW | RTLD_NOLOAD)) {
        std::fprintf(stderr, "%s is loaded already: its catalogue was translated before the locale directory was set\n", KELMO_LIBRARY_SONAME);
        return 1;
    }
    KLocalizedString::addDomainLocaleDir("kelmo_kcm_users", QStringLiteral(KELMO_BUILD_LOCALE_DIR));

    void *module = dlopen(KELMO_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load the test module: %s\n", dlerror());
        return 1;
    }
    using RunTests = int (*)(int, char **);
    const auto runTests = reinterpret_cast<RunTests>(dlsym(module, "kelmoRunRussianTranslationTest"));
    if (!runTests) {
        std::fprintf(stderr, "the test module has no entry point: %s\n", dlerror());
        return 1;
    }
    // The module stays loaded until the process exits, with the library's
    // static tables.
    return runTests(argc, argv);
}
