# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# -DKELMO_SANITIZE=ON builds everything of this tree (the library, libgost,
# the tests, their helpers, the benchmarks and the example) with
# AddressSanitizer and UndefinedBehaviorSanitizer. Such a build is for
# finding faults only: it is slow, and a tool linked against it needs the
# same flags. "./dev.sh test --sanitize" makes one in a build directory of
# its own. autotests/support/memorychecks.cmake gives the programs the
# sanitizers' defaults. Valgrind needs no build of its own: the tests of a
# plain build run under memcheck when asked ("./dev.sh test --valgrind").

option(KELMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer, to test for memory faults and undefined behaviour" OFF)
add_feature_info(KELMO_SANITIZE KELMO_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer in every target")

# Undefined behaviour aborts at its first report: a report that lets the
# test go on would pass unnoticed. Frame pointers give the reports whole
# stacks.
set(KELMO_SANITIZE_FLAGS
    -fsanitize=address,undefined
    -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer
    -fno-optimize-sibling-calls
)

# KELMO_SANITIZE_FLAGS_STRING: the same flags as one command-line string,
# for builds outside this tree that the tests run (a tool built against a
# sanitized library must load the sanitizer runtime first); empty when not
# sanitizing.
if(KELMO_SANITIZE)
    add_compile_options(${KELMO_SANITIZE_FLAGS})
    # Shared libraries too: KDECompilerSettings links them with
    # --no-undefined, which the runtime's symbols must satisfy.
    add_link_options(${KELMO_SANITIZE_FLAGS})
    list(JOIN KELMO_SANITIZE_FLAGS " " KELMO_SANITIZE_FLAGS_STRING)
else()
    set(KELMO_SANITIZE_FLAGS_STRING "")
endif()
