# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<Doxyfile> -DOUTPUT=<directory>
#       [-DINPUT=<header>] -P apidocs.cmake
#
# Builds the API reference that DOXYFILE describes into OUTPUT/html and
# fails on any warning of Doxygen's (DOXYFILE sets WARN_AS_ERROR to
# FAIL_ON_WARNINGS): a public class, function or member without a doc
# comment, a parameter left out, a snippet that is not there; and on the
# noise of Qt's tag files in a class page (see the checks below). Doxygen says
# nothing of an enumerator without one, so its XML output (OUTPUT/xml) is
# searched for those. INPUT stands in for the public headers, so that the
# tests can show the check failing on a header of their own.

cmake_minimum_required(VERSION 3.22)

foreach(variable DOXYGEN DOXYFILE OUTPUT)
    if(NOT ${variable})
        message(FATAL_ERROR "apidocs.cmake: -D${variable}= is missing")
    endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}/html" "${OUTPUT}/xml")
file(MAKE_DIRECTORY "${OUTPUT}")
set(config "@INCLUDE = \"${DOXYFILE}\"\nOUTPUT_DIRECTORY = \"${OUTPUT}\"\nGENERATE_XML = YES\nXML_PROGRAMLISTING = NO\n")
if(INPUT)
    string(APPEND config "INPUT = \"${INPUT}\"\n")
endif()
file(WRITE "${OUTPUT}/Doxyfile.run" "${config}")

execute_process(COMMAND "${DOXYGEN}" "${OUTPUT}/Doxyfile.run"
    WORKING_DIRECTORY "${OUTPUT}"
    RESULT_VARIABLE status
)
# With FAIL_ON_WARNINGS, Doxygen writes everything before it fails, so
# the enumerators are checked either way.
set(undocumented)
if(NOT status EQUAL 0)
    list(APPEND undocumented "Doxygen failed (${status}) on the warnings above: document what they name")
endif()

# Parameter names that Doxygen linked to members of the same name.
find_program(PERL perl REQUIRED)
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
execute_process(COMMAND "${PERL}" "${here}/unlinkparameters.pl" "${OUTPUT}/html" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    list(APPEND undocumented "unlinkparameters.pl failed (${status})")
endif()

# The noise that Qt's tag files bring into the lists of inherited members,
# which the settings keep out: a doubled "const", Qt's macros as member
# functions, and a parameter name linked to a member.
file(GLOB pages "${OUTPUT}/html/class*.html" "${OUTPUT}/html/struct*.html")
foreach(page IN LISTS pages)
    file(READ "${page}" html)
    get_filename_component(page_name "${page}" NAME)
    if(html MATCHES "const const")
        list(APPEND undocumented "${page_name}: \"const const\" in a declaration")
    endif()
    if(html MATCHES "class=\"memitem:(Q_[A-Z_]+|QT_[A-Z_]+|QWIDGETSIZE_MAX)[ \"]")
        list(APPEND undocumented "${page_name}: the macro ${CMAKE_MATCH_1} listed as a member")
    endif()
    if(html MATCHES "(\\*|&amp;)<a class=\"el(Ref)?\" href=\"[^\"]*\">([A-Za-z_][A-Za-z0-9_]*)</a>[,)=]")
        list(APPEND undocumented "${page_name}: the parameter name ${CMAKE_MATCH_3} linked to a member")
    endif()
    if(html MATCHES "[(,*] ?<a class=\"code hl_functionRef\" href=\"[^\"]*\">([A-Za-z_][A-Za-z0-9_]*)</a>[,)]")
        list(APPEND undocumented "${page_name}: the variable ${CMAKE_MATCH_1} of an example linked to a member")
    endif()
endforeach()

# <memberdef kind="enum" prot="public"> holds one <enumvalue> per
# enumerator, each with a <briefdescription> and a <detaileddescription>
# that hold a <para> only where it has a doc comment.
file(GLOB compounds "${OUTPUT}/xml/class*.xml" "${OUTPUT}/xml/struct*.xml" "${OUTPUT}/xml/namespace*.xml")
foreach(compound IN LISTS compounds)
    file(READ "${compound}" rest)
    while(TRUE)
        string(FIND "${rest}" "<memberdef kind=\"enum\" id=" start)
        if(start EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" ${start} -1 rest)
        string(FIND "${rest}" "</memberdef>" end)
        string(SUBSTRING "${rest}" 0 ${end} enum)
        string(SUBSTRING "${rest}" ${end} -1 rest)
        if(NOT enum MATCHES "^<memberdef [^>]*prot=\"public\"")
            continue()
        endif()
        string(REGEX MATCH "<qualifiedname>([^<]*)</qualifiedname>" unused "${enum}")
        set(enum_name "${CMAKE_MATCH_1}")
        string(REGEX MATCH "<location file=\"([^\"]*)\" line=\"([0-9]*)\"" unused "${enum}")
        set(location "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
        while(TRUE)
            string(FIND "${enum}" "<enumvalue " value_start)
            if(value_start EQUAL -1)
                break()
            endif()
            string(SUBSTRING "${enum}" ${value_start} -1 enum)
            string(FIND "${enum}" "</enumvalue>" value_end)
            string(SUBSTRING "${enum}" 0 ${value_end} value)
            string(SUBSTRING "${enum}" ${value_end} -1 enum)
            string(REGEX MATCH "<name>([^<]*)</name>" unused "${value}")
            set(value_name "${CMAKE_MATCH_1}")
            if(NOT value MATCHES "<(brief|detailed)description>[ \t\r\n]*<para>")
                list(APPEND undocumented "${location}: enumerator ${value_name} of ${enum_name} is not documented")
            endif()
        endwhile()
    endwhile()
endforeach()
if(undocumented)
    list(JOIN undocumented "\n" message)
    message(FATAL_ERROR "${message}")
endif()

message(STATUS "The API reference: ${OUTPUT}/html/index.html")
