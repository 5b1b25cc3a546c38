/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The sanitizers' defaults for every program of a -DKELMO_SANITIZE=ON
// build, read by their runtimes before main(). ASAN_OPTIONS, LSAN_OPTIONS
// and UBSAN_OPTIONS in the environment still override them one by one.

#ifndef KELMO_LSAN_SUPPRESSIONS
#error "KELMO_LSAN_SUPPRESSIONS must name the LeakSanitizer suppression file"
#endif

#define KELMO_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

// Use after return and init-order faults are off by default, and strict
// string checks catch a read past a missing NUL that would otherwise hide
// inside libc. Qt is built without frame pointers, so only the slow
// unwinder gives allocation stacks deep enough for lsan.supp to tell Qt's
// own leaks from ours.
KELMO_SANITIZER_HOOK const char *__asan_default_options()
{
    return "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:fast_unwind_on_malloc=0";
}

// Qt's and glibc's own allocations that no caller can free; ours are never
// suppressed. The count of suppressed leaks is not printed: tests that
// check a program's stderr would take it for a message of the program.
KELMO_SANITIZER_HOOK const char *__lsan_default_options()
{
    return "suppressions=" KELMO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// A report without a stack says little about where the fault came from.
KELMO_SANITIZER_HOOK const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
