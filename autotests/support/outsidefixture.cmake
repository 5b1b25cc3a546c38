# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DPROGRAMS=<file> -P outsidefixture.cmake
#
# Runs each fixture test program listed in <file>, one path a line, outside
# nsrun, as someone would by hand (on the offscreen platform, which the GUI
# tests need to start at all): each must end with status 77 (skipped) and
# say why, before any test function has run. Lists every one that does not.

file(STRINGS "${PROGRAMS}" programs)
if(NOT programs)
    message(FATAL_ERROR "no fixture test programs listed in ${PROGRAMS}")
endif()

set(faults)
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=KELMO_FIXTURE_ROOT QT_QPA_PLATFORM=offscreen "${program}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
    )
    get_filename_component(name "${program}" NAME)
    if(NOT status EQUAL 77)
        list(APPEND faults "${name} exited with ${status}, not 77")
    elseif(NOT errors MATCHES "SKIP: needs the system fixture: KELMO_FIXTURE_ROOT is not set")
        list(APPEND faults "${name} did not say why it stopped: ${errors}")
    elseif(output MATCHES "(PASS|FAIL!|SKIP) +:")
        list(APPEND faults "${name} ran test functions before it stopped")
    endif()
endforeach()

list(LENGTH programs count)
if(faults)
    list(JOIN faults "\n  " report)
    message(FATAL_ERROR "Fixture test programs that do not stop at once outside nsrun:\n  ${report}")
endif()
message(STATUS "Each of the ${count} fixture test programs stops with status 77 outside nsrun")
