# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# Test support for tests that read the system's account and configuration
# files: the KelmoTestSupport library (SystemFixture, WarningCapture, the
# fixture data of data/, AccountGenerator for databases of any size, and
# toolOutput for tests that read what nm or objdump print) and
# kelmo_run_in_fixture(), which makes CTest start a test through nsrun.

if(NOT TARGET Qt5::Test)
    find_package(Qt5 ${QT_MIN_VERSION} CONFIG REQUIRED COMPONENTS Core Test)
endif()

add_library(KelmoTestSupport STATIC
    "${CMAKE_CURRENT_LIST_DIR}/accountgenerator.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/systemfixture.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/testdata.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/tooloutput.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/warningcapture.cpp"
)
target_include_directories(KelmoTestSupport PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(KelmoTestSupport PUBLIC Qt5::Core Qt5::Test)
target_compile_definitions(KelmoTestSupport PRIVATE KELMO_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data")

# nsrun itself, for tests whose command is not a target of this build:
# add_test(NAME ... COMMAND "${kelmo_nsrun}" <program> ...).
set(kelmo_nsrun "${CMAKE_CURRENT_LIST_DIR}/nsrun")
# kelmo_run_in_fixture() may be called from another directory, where the
# variable above is not set.
set_property(GLOBAL PROPERTY KELMO_NSRUN "${kelmo_nsrun}")

# kelmo_run_in_fixture(<test>...)
#
# Each <test> is a target and a test of the same name, as ecm_add_tests()
# makes them; call this in the directory that made them. CTest then runs
# "nsrun <binary>", and a machine on which nsrun cannot make its private
# mount namespace reports the test as skipped (exit status 77).
function(kelmo_run_in_fixture)
    get_property(_kelmo_nsrun GLOBAL PROPERTY KELMO_NSRUN)
    foreach(_kelmo_test IN LISTS ARGN)
        if(NOT TARGET ${_kelmo_test})
            message(FATAL_ERROR "kelmo_run_in_fixture: no target named ${_kelmo_test}")
        endif()
        if(NOT TEST ${_kelmo_test})
            message(FATAL_ERROR "kelmo_run_in_fixture: no test named ${_kelmo_test} in ${CMAKE_CURRENT_SOURCE_DIR}")
        endif()
        set_target_properties(${_kelmo_test} PROPERTIES CROSSCOMPILING_EMULATOR "${_kelmo_nsrun}")
        set_tests_properties(${_kelmo_test} PROPERTIES SKIP_RETURN_CODE 77)
    endforeach()
endfunction()

# The made-up language "x-test" of data/x-test.po, built once for every
# translation test.
find_package(Gettext REQUIRED)
set(_kelmo_test_data_dir "${CMAKE_CURRENT_BINARY_DIR}/share")
set(_kelmo_test_catalog "${_kelmo_test_data_dir}/locale/x-test/LC_MESSAGES/kelmo_kcm_users.mo")
add_custom_command(
    OUTPUT "${_kelmo_test_catalog}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_kelmo_test_data_dir}/locale/x-test/LC_MESSAGES"
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o "${_kelmo_test_catalog}" "${CMAKE_CURRENT_LIST_DIR}/data/x-test.po"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/data/x-test.po"
    COMMENT "Building the x-test catalogue of the translation tests"
)
add_custom_target(kelmo_test_catalog DEPENDS "${_kelmo_test_catalog}")
set_property(GLOBAL PROPERTY KELMO_TEST_DATA_DIR "${_kelmo_test_data_dir}")

# kelmo_set_test_language(<language> <test>...)
#
# Runs each <test> (a target and a test of the same name, in the calling
# directory) with its texts in <language>, whatever the language of the
# machine: "en_US" for the source texts, or "x-test", the made-up language
# of data/x-test.po, whose catalogue then goes on XDG_DATA_DIRS.
function(kelmo_set_test_language language)
    get_property(_kelmo_data_dir GLOBAL PROPERTY KELMO_TEST_DATA_DIR)
    foreach(_kelmo_test IN LISTS ARGN)
        # LC_ALL is not "C": under "C" gettext ignores LANGUAGE.
        set_property(TEST ${_kelmo_test} APPEND PROPERTY ENVIRONMENT "LANGUAGE=${language}" "LC_ALL=C.UTF-8")
        if(language STREQUAL "x-test")
            add_dependencies(${_kelmo_test} kelmo_test_catalog)
            set_property(TEST ${_kelmo_test} APPEND PROPERTY ENVIRONMENT "XDG_DATA_DIRS=${_kelmo_data_dir}")
        endif()
    endforeach()
endfunction()

# kelmo_run_headless(<test>...)
#
# Runs each <test> of the calling directory on Qt's offscreen platform, so
# that widgets and icons work without a display.
function(kelmo_run_headless)
    foreach(_kelmo_test IN LISTS ARGN)
        set_property(TEST ${_kelmo_test} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
