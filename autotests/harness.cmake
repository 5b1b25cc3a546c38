# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# Test support for tests that read the system's account and configuration
# files: the KelmoTestSupport library (SystemFixture, WarningCapture, the
# fixture data of data/, and toolOutput for tests that read what nm or
# objdump print) and
# kelmo_run_in_fixture(), which makes CTest start a test through nsrun.

if(NOT TARGET Qt5::Test)
    find_package(Qt5 ${QT_MIN_VERSION} CONFIG REQUIRED COMPONENTS Core Test)
endif()

add_library(KelmoTestSupport STATIC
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
