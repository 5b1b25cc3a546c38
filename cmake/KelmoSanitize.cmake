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

if(KELMO_SANITIZE)
    add_compile_options(${KELMO_SANITIZE_FLAGS})
    # Shared libraries too: KDECompilerSettings links them with
    # --no-undefined, which the runtime's symbols must satisfy.
    add_link_options(${KELMO_SANITIZE_FLAGS})
endif()

# The same flags as one command-line string, for builds outside this tree
# that the tests run (a tool built against a sanitized library must load the
# sanitizer runtime first); empty when not sanitizing.
if(KELMO_SANITIZE)
    list(JOIN KELMO_SANITIZE_FLAGS " " KELMO_SANITIZE_FLAGS_STRING)
else()
    set(KELMO_SANITIZE_FLAGS_STRING "")
endif()

# kelmo_sanitize_executables(<directory>)
#
# Gives every executable made in <directory> and below the sanitizers'
# defaults of autotests/sanitizers/sanitizerdefaults.cpp (the suppressions
# of Qt's own leaks, stack traces for undefined behaviour), so that a test
# run by hand, outside CTest and dev.sh, reports just as CTest's run does.
# Call it at the end of the top-level CMakeLists.txt. Does nothing unless
# KELMO_SANITIZE is on.
function(kelmo_sanitize_executables directory)
    if(NOT KELMO_SANITIZE)
        return()
    endif()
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
        kelmo_sanitize_executables("${_subdirectory}")
    endforeach()
endfunction()
