# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# Included before the library is defined when KELMO_BUILD_FUZZERS is on:
# everything built from then on (the library, libgost.so.2, the test support
# and the fuzz targets) carries libFuzzer's coverage hooks and the address
# and undefined-behaviour checks, so that a fault inside the library, not
# only in a target, stops the run.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELMO_BUILD_FUZZERS needs clang (libFuzzer), not ${CMAKE_CXX_COMPILER_ID}: configure with CMAKE_CXX_COMPILER=clang++-14")
endif()

set(KELMO_FUZZ_SANITIZERS "address,undefined")
add_compile_options(
    "-fsanitize=fuzzer-no-link,${KELMO_FUZZ_SANITIZERS}"
    # Undefined behaviour is a finding like a crash: stop at the first.
    -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer
)
add_link_options("-fsanitize=${KELMO_FUZZ_SANITIZERS}")

# The sanitizer runtimes are linked into the executables only, so the shared
# libraries are left with undefined references to them.
foreach(_kelmo_flags CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS)
    string(REPLACE "-Wl,--no-undefined" "" ${_kelmo_flags} "${${_kelmo_flags}}")
endforeach()
