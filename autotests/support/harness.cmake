# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# kelmo_add_tests(), the one way a test of this tree is registered, and what
# it needs: nsrun, which runs a test in a private mount namespace over
# fixture files, the catalogue of the made-up language "x-test", and a
# locale under which gettext takes the language of LANGUAGE.

include(ECMAddTests)
find_package(Gettext REQUIRED)

# For tests that run nsrun themselves; the functions below find it beside
# this file, from whatever directory they are called.
set(KELMO_NSRUN "${CMAKE_CURRENT_LIST_DIR}/nsrun")

# The made-up language "x-test" of autotests/data/x-test.po, built once for
# every translation test.
set(_kelmo_test_data_dir "${CMAKE_CURRENT_BINARY_DIR}/share")
set(_kelmo_test_catalog "${_kelmo_test_data_dir}/locale/x-test/LC_MESSAGES/kelmo_kcm_users.mo")
set(_kelmo_test_catalog_source "${PROJECT_SOURCE_DIR}/autotests/data/x-test.po")
add_custom_command(
    OUTPUT "${_kelmo_test_catalog}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_kelmo_test_data_dir}/locale/x-test/LC_MESSAGES"
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o "${_kelmo_test_catalog}" "${_kelmo_test_catalog_source}"
    DEPENDS "${_kelmo_test_catalog_source}"
    COMMENT "Building the x-test catalogue of the translation tests"
)
add_custom_target(kelmo_test_catalog DEPENDS "${_kelmo_test_catalog}")
set_property(GLOBAL PROPERTY KELMO_TEST_DATA_DIR "${_kelmo_test_data_dir}")

# gettext ignores LANGUAGE under the "C" locale, and glibc 2.39 and later
# (Debian 13) count "C.UTF-8" as "C" too. So a test in a language of its
# own runs under en_US.UTF-8, which is compiled here from the locale
# sources of the package "locales" rather than asked of the machine, and
# found through LOCPATH. ./dev.sh demo takes it from here as well.
set(KELMO_LOCALE_DIR "${PROJECT_BINARY_DIR}/localedata")
set(_kelmo_locale_source /usr/share/i18n/locales/en_US)
find_program(KELMO_LOCALEDEF_EXECUTABLE localedef)
if(NOT KELMO_LOCALEDEF_EXECUTABLE OR NOT EXISTS "${_kelmo_locale_source}")
    message(FATAL_ERROR "the translation tests need localedef and ${_kelmo_locale_source} (Debian: apt-get install locales)")
endif()
add_custom_command(
    OUTPUT "${KELMO_LOCALE_DIR}/en_US.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KELMO_LOCALE_DIR}"
    COMMAND ${KELMO_LOCALEDEF_EXECUTABLE} -i en_US -f UTF-8 "${KELMO_LOCALE_DIR}/en_US.UTF-8"
    DEPENDS "${_kelmo_locale_source}"
    COMMENT "Compiling the en_US.UTF-8 locale of the translation tests"
)
add_custom_target(kelmo_test_locale ALL DEPENDS "${KELMO_LOCALE_DIR}/en_US.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES")
set_property(GLOBAL PROPERTY KELMO_LOCALE_DIR "${KELMO_LOCALE_DIR}")

# kelmo_add_tests(<source>.cpp... LINK_LIBRARIES <library>...
#                 [FIXTURE] [DIRECTORY] [HEADLESS] [LANGUAGE <language>])
# kelmo_add_tests(NAME <name> COMMAND <command> [<argument>...]
#                 [FIXTURE] [DIRECTORY] [HEADLESS] [LANGUAGE <language>])
#
# The first form makes a QtTest program and a test of the same name from
# each <source> (as ecm_add_tests() does); the second registers a command,
# e.g. a script or another run of a test program, as add_test() does.
#
#   FIXTURE   the test reads the system's account or configuration files:
#             CTest runs it through nsrun, over fixture files, and reports
#             it as skipped where no private mount namespace can be had.
#             Only such a test may use KELMO_REQUIRE_FIXTURE() (it does not
#             compile in any other), and each calls it first thing in
#             initTestCase(), so that run by hand outside nsrun it exits
#             77, never passing untested (kelmo_finish_tests() adds the test
#             that checks this of every one).
#   DIRECTORY a FIXTURE test that runs beside a real LDAP directory, slapd
#             with sssd as the name service client ("nsrun --directory",
#             support/ldapdirectory.h), over the packages that ./dev.sh
#             unpacks into the build directory. One directory for each test
#             program: its start is the dearest part of such a test.
#   HEADLESS  the test needs a GUI application: it runs on Qt's offscreen
#             platform.
#   LANGUAGE  the test's texts are in <language> whatever the machine's:
#             "en_US" for the source texts, "x-test" for the made-up
#             language of autotests/data/x-test.po, or a language of po/,
#             whose catalogue the test then finds itself.
#
# Set any further property afterwards, but add to the environment only
# (ENVIRONMENT_MODIFICATION, or set_property(TEST ... APPEND PROPERTY
# ENVIRONMENT ...)): set_tests_properties(... ENVIRONMENT ...) would replace
# what HEADLESS and LANGUAGE set. The test of a test program has the
# program's name, so that the memory checks find it; kelmo_finish_tests()
# fails the configuration where a test of the tree was registered some
# other way.
function(kelmo_add_tests)
    cmake_parse_arguments(ARG "FIXTURE;DIRECTORY;HEADLESS" "NAME;LANGUAGE" "COMMAND;LINK_LIBRARIES" ${ARGN})
    if(ARG_DIRECTORY)
        set(ARG_FIXTURE TRUE)
        set(_kelmo_nsrun "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/nsrun" --directory)
    else()
        set(_kelmo_nsrun "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/nsrun")
    endif()
    if(DEFINED ARG_COMMAND)
        _kelmo_add_command_test()
    else()
        _kelmo_add_test_programs()
    endif()
endfunction()

# The two forms of kelmo_add_tests(), in its scope.
macro(_kelmo_add_test_programs)
    if(NOT ARG_UNPARSED_ARGUMENTS OR DEFINED ARG_NAME)
        message(FATAL_ERROR "kelmo_add_tests: give the test sources, or NAME and COMMAND")
    endif()
    ecm_add_tests(${ARG_UNPARSED_ARGUMENTS} LINK_LIBRARIES ${ARG_LINK_LIBRARIES} TARGET_NAMES_VAR _kelmo_names)
    foreach(_kelmo_test IN LISTS _kelmo_names)
        if(ARG_FIXTURE)
            set_target_properties(${_kelmo_test} PROPERTIES CROSSCOMPILING_EMULATOR "${_kelmo_nsrun}")
            target_compile_definitions(${_kelmo_test} PRIVATE KELMO_TEST_IN_FIXTURE)
            set_property(GLOBAL APPEND PROPERTY KELMO_FIXTURE_PROGRAMS ${_kelmo_test})
        endif()
        _kelmo_set_up_test(${_kelmo_test})
    endforeach()
endmacro()

macro(_kelmo_add_command_test)
    if(NOT ARG_NAME OR ARG_UNPARSED_ARGUMENTS OR DEFINED ARG_LINK_LIBRARIES)
        message(FATAL_ERROR "kelmo_add_tests: NAME and COMMAND go without sources or LINK_LIBRARIES")
    endif()
    set(_kelmo_command ${ARG_COMMAND})
    if(ARG_FIXTURE)
        list(GET _kelmo_command 0 _kelmo_program)
        if(TARGET ${_kelmo_program})
            message(FATAL_ERROR "kelmo_add_tests: ${ARG_NAME} runs the target ${_kelmo_program}, which has its own test: register that one with FIXTURE")
        endif()
        list(PREPEND _kelmo_command ${_kelmo_nsrun})
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${_kelmo_command})
    _kelmo_set_up_test(${ARG_NAME})
endmacro()

macro(_kelmo_set_up_test test)
    if(ARG_FIXTURE)
        set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
    if(ARG_DIRECTORY)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KELMO_DIRECTORY_TREE=${PROJECT_BINARY_DIR}/directory-root")
        set_property(TEST ${test} APPEND PROPERTY LABELS directory)
    endif()
    if(ARG_HEADLESS)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    if(ARG_LANGUAGE)
        _kelmo_set_test_language(${test} ${ARG_LANGUAGE})
    endif()
    set_property(GLOBAL APPEND PROPERTY KELMO_REGISTERED_TESTS "${CMAKE_CURRENT_SOURCE_DIR}:${test}")
endmacro()

function(_kelmo_set_test_language test language)
    get_property(_locale_dir GLOBAL PROPERTY KELMO_LOCALE_DIR)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "LANGUAGE=${language}" "LC_ALL=en_US.UTF-8" "LOCPATH=${_locale_dir}")
    if(TARGET ${test})
        add_dependencies(${test} kelmo_test_locale)
    endif()
    if(language STREQUAL "x-test")
        if(TARGET ${test})
            add_dependencies(${test} kelmo_test_catalog)
        endif()
        get_property(_data_dir GLOBAL PROPERTY KELMO_TEST_DATA_DIR)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_DATA_DIRS=${_data_dir}")
    endif()
endfunction()

# kelmo_finish_tests()
#
# Call it once, at the end of the top-level CMakeLists.txt, when every test
# exists. It adds the test that every fixture test program, run by hand
# outside nsrun, is skipped before any test function runs, and fails the
# configuration if any test was not registered through kelmo_add_tests().
function(kelmo_finish_tests)
    get_property(_programs GLOBAL PROPERTY KELMO_FIXTURE_PROGRAMS)
    list(TRANSFORM _programs REPLACE "(.+)" "$<TARGET_FILE:\\1>")
    list(JOIN _programs "\n" _content)
    set(_list "${CMAKE_CURRENT_BINARY_DIR}/fixtureprograms.txt")
    file(GENERATE OUTPUT "${_list}" CONTENT "${_content}\n")
    kelmo_add_tests(NAME harness_fixture_tests_outside_nsrun
        COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${_list} -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/outsidefixture.cmake"
    )
    kelmo_check_tests("${PROJECT_SOURCE_DIR}")
endfunction()

# kelmo_check_tests(<directory>)
#
# Fails the configuration if a test in <directory> or below was not
# registered through kelmo_add_tests(): such a test would miss the set-up
# that the function gives, and nothing else would notice. ECM's own
# appstreamtest (of KDECMakeSettings) is the one exception.
function(kelmo_check_tests directory)
    get_property(_registered GLOBAL PROPERTY KELMO_REGISTERED_TESTS)
    get_property(_tests DIRECTORY "${directory}" PROPERTY TESTS)
    foreach(_test IN LISTS _tests)
        if(_test STREQUAL "appstreamtest" AND directory STREQUAL PROJECT_SOURCE_DIR)
            continue()
        endif()
        if(NOT "${directory}:${_test}" IN_LIST _registered)
            message(FATAL_ERROR "The test ${_test} of ${directory} was not made by kelmo_add_tests() (see autotests/README.md)")
        endif()
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        kelmo_check_tests("${_subdirectory}")
    endforeach()
endfunction()
