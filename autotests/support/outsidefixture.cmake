# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DPROGRAM=<fixture test> -P outsidefixture.cmake
#
# Runs a fixture test outside nsrun, as someone would by hand: it must end
# with status 77 (skipped) and say why, before any test function has run.

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=KELMO_FIXTURE_ROOT "${PROGRAM}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
)
if(NOT status EQUAL 77)
    message(FATAL_ERROR "${PROGRAM} outside nsrun exited with ${status}, not 77:\n${output}${errors}")
endif()
if(NOT errors MATCHES "SKIP: needs the system fixture of autotests/support/nsrun: KELMO_FIXTURE_ROOT is not set")
    message(FATAL_ERROR "${PROGRAM} outside nsrun did not say why it stopped:\n${errors}")
endif()
if(output MATCHES "(PASS|FAIL!|SKIP) +:")
    message(FATAL_ERROR "${PROGRAM} ran test functions outside nsrun:\n${output}")
endif()
