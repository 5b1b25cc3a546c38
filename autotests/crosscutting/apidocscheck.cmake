# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<the library's Doxyfile>
#       -DCHECK=<docs/api/apidocs.cmake> -DHEADER=<data/apidocs/documented.h>
#       -DQT_TAGFILES=<Qt's own tag files> -DOUTPUT=<scratch directory>
#       -P apidocscheck.cmake
#
# The API reference's check, over a header of its own instead of the
# library's, with the library's Doxygen settings: it passes the header, whose
# every public symbol is documented, and fails each copy of it that leaves
# one symbol undocumented, naming it. A setting that lets an undocumented symbol
# through (EXTRACT_ALL, HIDE_UNDOC_MEMBERS, no WARN_AS_ERROR, ...) fails
# here while the library's own headers would still pass.

cmake_minimum_required(VERSION 3.22)

file(READ "${HEADER}" documented)
get_filename_component(header_name "${HEADER}" NAME)
set(failures)

# Runs the check over @p content; @p expected is what its output must say,
# or nothing where it must pass. Doxygen settings given after the
# arguments override the library's.
function(check_header case content expected)
    set(directory "${OUTPUT}/${case}")
    file(REMOVE_RECURSE "${directory}")
    file(WRITE "${directory}/${header_name}" "${content}")
    set(doxyfile "${DOXYFILE}")
    if(ARGN)
        set(doxyfile "${directory}/Doxyfile")
        list(JOIN ARGN "\n" settings)
        file(WRITE "${doxyfile}" "@INCLUDE = \"${DOXYFILE}\"\n${settings}\n")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND}
            "-DDOXYGEN=${DOXYGEN}" "-DDOXYFILE=${doxyfile}"
            "-DOUTPUT=${directory}/out" "-DINPUT=${directory}/${header_name}"
            -P "${CHECK}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
    )
    # CMake wraps the lines of its messages.
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    if(expected STREQUAL "")
        if(NOT status EQUAL 0)
            list(APPEND failures "${case}: the header is documented, but the check failed:\n${output}")
        endif()
    elseif(status EQUAL 0)
        list(APPEND failures "${case}: passed the check, which should have said \"${expected}\"")
    elseif(NOT flat MATCHES "${expected}")
        list(APPEND failures "${case}: failed the check, but without \"${expected}\":\n${output}")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The header with @p text replaced by @p replacement, which must fail the
# check with @p expected in its output.
function(check_without case text replacement expected)
    string(REPLACE "${text}" "${replacement}" changed "${documented}")
    if(changed STREQUAL documented)
        list(APPEND failures "${case}: ${header_name} has no \"${text}\" to change")
    else()
        check_header("${case}" "${changed}" "${expected}")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_header(documented "${documented}" "")
string(REGEX MATCH "/\\*\\*\n \\* @class [^/]*\\*/\n" class_comment "${documented}")
check_without(undocumented-class "${class_comment}" "" "Compound Sample is not documented")
check_without(undocumented-function "    /// @return whether it has been painted\n" ""
    "Member isPainted\\(\\) const \\(function\\) of class Sample is not documented")
check_without(undocumented-enumerator "Green, ///< the second" "Green,"
    "enumerator Green of Sample::Colour is not documented")
check_without(undocumented-member "        /// The second number.\n" ""
    "Member second \\(variable\\) of struct Sample::Pair is not documented")
check_without(undocumented-parameter "     * @param times how often\n" "" "parameter 'times'")
check_without(missing-snippet "@snippet userinfo.cpp describe" "@snippet userinfo.cpp no such snippet" "\\[no such snippet\\]")

# Without the settings that keep Qt's tag files from adding noise to the
# inherited members, the check fails on that noise. QT_TAGFILES names Qt's
# own tag files, which the library's settings replace by cleaned copies.
if(NOT QT_TAGFILES)
    list(APPEND failures "no Qt tag files (Debian's qtbase5-doc-dev or qt6-base-doc-dev): the noise they bring cannot be checked")
else()
    list(TRANSFORM QT_TAGFILES REPLACE "^(.+)$" "\"\\1=https://doc.qt.io/\"" OUTPUT_VARIABLE raw_tagfiles)
    list(JOIN raw_tagfiles " " raw_tagfiles)
    check_header(qt-tag-files "${documented}" "\"const const\" in a declaration" "TAGFILES = ${raw_tagfiles}")
    check_header(qt-macros "${documented}" "the macro Q[A-Z_]+ listed as a member" "EXCLUDE_SYMBOLS =")
endif()

if(failures)
    list(JOIN failures "\n" message)
    message(FATAL_ERROR "${message}")
endif()
message(STATUS "the check passed the documented header and failed each copy that leaves one symbol undocumented, and the settings that let Qt's noise in")
