# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# The library's ABI against the baseline of autotests/crosscutting/abidiff/,
# with libabigail. Run with cmake -P, in one of two modes:
#
#   -DMODE=compare  -DABIDIFF=<abidiff> -DBASELINE=<file.abi> -DLIBRARY=<.so>
#                   -DSUPPRESSIONS=<file> -DHEADERS=<dir>[:<dir>...]
#                   -DREADELF=<readelf>
#       Prints abidiff's report. Fails on any change that a tool built
#       against the baseline could notice: a removed or changed function or
#       variable, a changed type (size, members, enumerators, vtable), a
#       changed SONAME. Additions pass, and the report shows them.
#
#   -DMODE=baseline -DABIDW=<abidw> -DBASELINE=<file.abi> -DLIBRARY=<.so>
#                   -DSUPPRESSIONS=<file> -DHEADERS=<dir>[:<dir>...]
#                   -DSOURCE_DIR=<dir> -DBUILD_DIR=<dir> -DREADELF=<readelf>
#       Writes the baseline of LIBRARY to BASELINE: the exported functions
#       and variables with every type they reach, the types of other
#       headers than those of HEADERS left out, and what SUPPRESSIONS drops
#       left out as the comparison leaves it out.
#
# HEADERS are the directories of the public headers. libabigail counts a
# type as public when the file that defines it has the name of one of their
# headers (the name alone, not its directory) or lies under /usr/include
# (Qt's and the C++ library's types, which our classes hold); every other
# type is private: its changes are no one else's business.

# Fails unless LIBRARY has debug info. Without it abidw writes the symbols
# alone, and abidiff compares the symbols alone and finds nothing wrong with
# a changed type: Debian 12's abidiff 2.2 lets such a library pass in spite
# of --fail-no-debug-info.
function(_kelmo_require_debug_info)
    execute_process(
        COMMAND "${READELF}" --section-headers --wide "${LIBRARY}"
        RESULT_VARIABLE _result
        OUTPUT_VARIABLE _sections
        ERROR_VARIABLE _sections
    )
    if(NOT _result EQUAL 0 OR NOT _sections MATCHES "[ \t]\\.debug_info[ \t]")
        message(FATAL_ERROR "${LIBRARY} has no debug info (no section .debug_info) for its ABI: ${_result}")
    endif()
endfunction()

foreach(_variable MODE BASELINE LIBRARY HEADERS SUPPRESSIONS READELF)
    if(NOT DEFINED ${_variable})
        message(FATAL_ERROR "abicheck.cmake: -D${_variable}=... is missing")
    endif()
endforeach()
# A path list as in PATH, since a CMake list would fall apart on its way
# through add_test().
string(REPLACE ":" ";" HEADERS "${HEADERS}")

if(MODE STREQUAL "baseline")
    foreach(_variable ABIDW SOURCE_DIR BUILD_DIR)
        if(NOT DEFINED ${_variable})
            message(FATAL_ERROR "abicheck.cmake: -D${_variable}=... is missing")
        endif()
    endforeach()
    _kelmo_require_debug_info()
    set(_headers_options)
    foreach(_dir IN LISTS HEADERS)
        list(APPEND _headers_options --headers-dir "${_dir}")
    endforeach()
    # No path of this machine's build (the library's own, its compilation
    # directories), so that the same sources give the same baseline on any
    # machine of the release. Locations keep their directories all the
    # same (no --short-locs): a type under /usr/include is public only with
    # that path, and without it a change of, say, the type of a QList
    # member would be filtered out as private. The type ids are counted,
    # not hashed: abidiff 2.2 fails to read a file with hashed ones.
    execute_process(
        COMMAND "${ABIDW}" ${_headers_options} --drop-private-types
            --suppressions "${SUPPRESSIONS}"
            --no-corpus-path --no-comp-dir-path
            --out-file "${BASELINE}.new" "${LIBRARY}"
        RESULT_VARIABLE _result
    )
    if(NOT _result EQUAL 0)
        file(REMOVE "${BASELINE}.new")
        message(FATAL_ERROR "abidw failed (${_result}) on ${LIBRARY}")
    endif()
    # Our files (of the types and functions, filepath=, and of the
    # translation units, path=) by their paths in the source and the build
    # tree, and moc's files without the directory that AUTOMOC names after
    # the path of the checkout: the same file from every checkout. Only
    # libabigail's reports show these paths; it tells public from private
    # by the file's name.
    file(READ "${BASELINE}.new" _abi)
    foreach(_attribute filepath path)
        string(REPLACE "${_attribute}='${BUILD_DIR}/" "${_attribute}='" _abi "${_abi}")
        string(REPLACE "${_attribute}='${SOURCE_DIR}/" "${_attribute}='" _abi "${_abi}")
    endforeach()
    string(REGEX REPLACE "(path='[^']*_autogen/)[A-Z0-9]+/" "\\1" _abi "${_abi}")
    file(WRITE "${BASELINE}" "${_abi}")
    file(REMOVE "${BASELINE}.new")
    message(STATUS "ABI baseline of ${LIBRARY} written to ${BASELINE}")
    return()
endif()

if(NOT MODE STREQUAL "compare")
    message(FATAL_ERROR "abicheck.cmake: MODE is compare or baseline, not ${MODE}")
endif()
foreach(_variable ABIDIFF)
    if(NOT DEFINED ${_variable})
        message(FATAL_ERROR "abicheck.cmake: -D${_variable}=... is missing")
    endif()
endforeach()
if(NOT EXISTS "${BASELINE}")
    message(FATAL_ERROR "There is no ABI baseline ${BASELINE} for this release and Qt version. "
        "Write one with 'cmake --build <build> --target abi-baseline' (README.md, \"The binary interface\") "
        "from the sources of the last release, or configure with -DKELMO_ABI_CHECK=OFF.")
endif()

_kelmo_require_debug_info()

set(_options)
foreach(_dir IN LISTS HEADERS)
    list(APPEND _options --headers-dir1 "${_dir}" --headers-dir2 "${_dir}")
endforeach()
list(APPEND _options
    --suppressions "${SUPPRESSIONS}"
    # As _kelmo_require_debug_info(), where abidiff checks that itself.
    --fail-no-debug-info
    --no-corpus-path
)

# abidiff's exit status is a set of bits: 1 an error, 2 a usage error,
# 4 some change of the ABI, 8 a change that abidiff itself calls
# incompatible (a function, variable or symbol removed, a vtable changed,
# the SONAME changed).
set(_error 3)
set(_changed 4)
set(_incompatible 8)

# The report, with the functions and variables that this build adds.
# Without --harmless: changes that abidiff itself calls harmless (an
# enumerator added at the end, a typedef renamed) pass unreported, since
# Debian 13's abidiff also counts among them differences between the
# destructors that it reads off the debug info and those it reads back from
# its own baseline, in every run, of the same library.
execute_process(
    COMMAND "${ABIDIFF}" ${_options} "${BASELINE}" "${LIBRARY}"
    RESULT_VARIABLE _result
)
if(NOT _result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "abidiff did not run: ${_result}")
endif()
math(EXPR _error_bits "${_result} & ${_error}")
math(EXPR _incompatible_bits "${_result} & ${_incompatible}")
math(EXPR _changed_bits "${_result} & ${_changed}")
if(_error_bits)
    message(FATAL_ERROR "abidiff could not compare ${LIBRARY} with ${BASELINE} (exit status ${_result})")
endif()
if(_incompatible_bits)
    message(FATAL_ERROR "The ABI of ${LIBRARY} is incompatible with ${BASELINE} (abidiff's exit status ${_result}); see above")
endif()
if(NOT _changed_bits)
    message(STATUS "The ABI of ${LIBRARY} is that of ${BASELINE}")
    return()
endif()

# Some change: abidiff counts a type grown by a member or an enumerator
# that changed its value as a change (4) but not as an incompatible one
# (8), though a tool built against the old headers breaks on either. Only
# additions may pass: so once more without the added functions and
# variables, where anything left is a break.
execute_process(
    COMMAND "${ABIDIFF}" ${_options} --no-added-syms "${BASELINE}" "${LIBRARY}"
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _report
    ERROR_VARIABLE _report
)
if(NOT _result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "abidiff did not run: ${_result}")
endif()
math(EXPR _error_bits "${_result} & ${_error}")
if(_error_bits)
    message(FATAL_ERROR "abidiff could not compare ${LIBRARY} with ${BASELINE} (exit status ${_result}): ${_report}")
endif()
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "The ABI of ${LIBRARY} changes what ${BASELINE} has (abidiff's exit status ${_result}); "
        "only additions may pass: see above")
endif()
message(STATUS "The ABI of ${LIBRARY} adds to ${BASELINE} and changes nothing of it (see above)")
