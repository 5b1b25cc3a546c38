# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# -DKELMO_SANITIZE=ON builds everything of this tree (the library, libgost,
# the tests, their helpers, the benchmarks and the example) with
# AddressSanitizer and UndefinedBehaviorSanitizer. Such a build is for
# finding faults only: it is slow, and a tool linked against it needs the
# same flags. "./dev.sh test --sanitize" makes one in a build directory of
# its own.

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

# -DKELMO_VALGRIND=ON runs every test program under Valgrind's memcheck
# (inside nsrun for the tests that need the fixture): an error or a block
# definitely lost fails the test. "./dev.sh test --valgrind" makes such a
# build in a directory of its own; it does not go with KELMO_SANITIZE.
option(KELMO_VALGRIND "Run the test programs under Valgrind's memcheck" OFF)
add_feature_info(KELMO_VALGRIND KELMO_VALGRIND "The tests under Valgrind's memcheck")

if(KELMO_VALGRIND)
    if(KELMO_SANITIZE)
        message(FATAL_ERROR "KELMO_VALGRIND and KELMO_SANITIZE exclude each other: Valgrind cannot run a sanitized program")
    endif()
    find_program(KELMO_VALGRIND_EXECUTABLE valgrind REQUIRED)
    # Valgrind cannot follow the machine code that PCRE2 compiles for
    # QRegularExpression at run time, and reports every jump in it as
    # depending on uninitialised memory; Qt interprets the patterns instead
    # when told so.
    set(KELMO_VALGRIND_COMMAND
        "${CMAKE_COMMAND}" -E env QT_ENABLE_REGEXP_JIT=0
        "${KELMO_VALGRIND_EXECUTABLE}"
        --tool=memcheck
        --error-exitcode=99
        --leak-check=full
        --show-leak-kinds=definite
        --errors-for-leak-kinds=definite
        --track-origins=yes
        --num-callers=40
        --suppressions=${PROJECT_SOURCE_DIR}/autotests/sanitizers/valgrind.supp
        # With a suppression ready to copy under each report.
        --gen-suppressions=all
    )
endif()

# kelmo_set_up_memory_checks(<directory>)
#
# Call it at the end of the top-level CMakeLists.txt, once every target
# exists. Under KELMO_SANITIZE it gives every executable made in
# <directory> and below the sanitizers' defaults of
# autotests/sanitizers/sanitizerdefaults.cpp (the suppressions of Qt's own
# leaks, stack traces for undefined behaviour), so that a test run by hand,
# outside CTest and dev.sh, reports just as CTest's run does. Under
# KELMO_VALGRIND it puts memcheck in front of every test program there
# (after nsrun, for those run in the fixture). Otherwise it does nothing.
function(kelmo_set_up_memory_checks directory)
    if(KELMO_SANITIZE)
        _kelmo_add_sanitizer_defaults("${directory}")
    endif()
    if(KELMO_VALGRIND)
        _kelmo_run_tests_under_valgrind("${directory}")
    endif()
endfunction()

function(_kelmo_add_sanitizer_defaults directory)
    get_property(_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
        get_target_property(_type ${_target} TYPE)
        if(_type STREQUAL "EXECUTABLE")
            target_sources(${_target} PRIVATE "${PROJECT_SOURCE_DIR}/autotests/sanitizers/sanitizerdefaults.cpp")
            target_compile_definitions(${_target} PRIVATE
                KELMO_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/autotests/sanitizers/lsan.supp"
            )
        endif()
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        _kelmo_add_sanitizer_defaults("${_subdirectory}")
    endforeach()
endfunction()

# A test whose command is a target of the build runs through the target's
# CROSSCOMPILING_EMULATOR, which may hold arguments; tests whose command is
# something else (the install and client builds) run as they are.
function(_kelmo_run_tests_under_valgrind directory)
    get_property(_tests DIRECTORY "${directory}" PROPERTY TESTS)
    get_property(_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_test IN LISTS _tests)
        if(NOT _test IN_LIST _targets)
            continue()
        endif()
        get_target_property(_emulator ${_test} CROSSCOMPILING_EMULATOR)
        if(NOT _emulator)
            set(_emulator)
        endif()
        list(APPEND _emulator ${KELMO_VALGRIND_COMMAND})
        set_target_properties(${_test} PROPERTIES CROSSCOMPILING_EMULATOR "${_emulator}")
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        _kelmo_run_tests_under_valgrind("${_subdirectory}")
    endforeach()
endfunction()
