# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<the library's Doxyfile>
#       -DCHECK=<docs/api/apidocs.cmake> -DHEADERS=<data/apidocs>
#       -DOUTPUT=<scratch directory> -P apidocscheck.cmake
#
# The API reference's check, over headers of its own instead of the
# library's, with the library's Doxygen settings: it passes a header whose
# every public symbol is documented, and fails each header that leaves one
# symbol undocumented, naming it. A setting that lets an undocumented symbol
# through (EXTRACT_ALL, HIDE_UNDOC_MEMBERS, no WARN_AS_ERROR, ...) fails
# here while the library's own headers would still pass.

cmake_minimum_required(VERSION 3.22)

# <header>|<what the check's output must say>, or nothing for a header that
# passes.
set(cases
    "documented.h|"
    "undocumentedclass.h|Compound Sample is not documented"
    "undocumentedfunction.h|Member isPainted\\(\\) const \\(function\\) of class Sample is not documented"
    "undocumentedenumerator.h|enumerator Green of Sample::Colour is not documented"
    "undocumentedmember.h|Member second \\(variable\\) of struct Sample::Pair is not documented"
    "undocumentedparameter.h|parameter 'times'"
    "missingsnippet.h|\\[no such snippet\\]"
)

set(failures)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 header)
    list(GET case 1 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND}
            "-DDOXYGEN=${DOXYGEN}" "-DDOXYFILE=${DOXYFILE}"
            "-DOUTPUT=${OUTPUT}/${header}" "-DINPUT=${HEADERS}/${header}"
            -P "${CHECK}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
    )
    # CMake wraps the lines of its messages.
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    if(expected STREQUAL "")
        if(NOT status EQUAL 0)
            list(APPEND failures "${header} is documented, but the check failed:\n${output}")
        endif()
    elseif(status EQUAL 0)
        list(APPEND failures "${header} passed the check, which should have said \"${expected}\"")
    elseif(NOT flat MATCHES "${expected}")
        list(APPEND failures "${header} failed the check, but without \"${expected}\":\n${output}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n" message)
    message(FATAL_ERROR "${message}")
endif()
message(STATUS "the check passed the documented header and failed each of the others")
