# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# The run-time half of the memory checks whose options cmake/KelmoSanitize.cmake
# declares: the sanitizers' defaults in every program, and memcheck in front
# of every test program, each with the suppressions of sanitizers/.

if(KELMO_VALGRIND)
    find_program(KELMO_VALGRIND_EXECUTABLE valgrind REQUIRED)
endif()

# _kelmo_valgrind_command(<variable>): memcheck's command line.
function(_kelmo_valgrind_command variable)
    set(_kelmo_sanitizers "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sanitizers")
    # Valgrind cannot follow the machine code that PCRE2 compiles for
    # QRegularExpression at run time, and reports every jump in it as
    # depending on uninitialised memory; Qt interprets the patterns instead
    # when told so.
    set(${variable}
        "${CMAKE_COMMAND}" -E env QT_ENABLE_REGEXP_JIT=0
        "${KELMO_VALGRIND_EXECUTABLE}"
        --tool=memcheck
        --error-exitcode=99
        --leak-check=full
        --show-leak-kinds=definite
        --errors-for-leak-kinds=definite
        --track-origins=yes
        --num-callers=40
        --suppressions=${_kelmo_sanitizers}/valgrind.supp
        # With a suppression ready to copy under each report.
        --gen-suppressions=all
        PARENT_SCOPE
    )
endfunction()

# kelmo_set_up_memory_checks(<directory>)
#
# Call it at the end of the top-level CMakeLists.txt, once every target
# exists. Under KELMO_SANITIZE it gives every executable made in
# <directory> and below the sanitizers' defaults of
# sanitizers/sanitizerdefaults.cpp (the suppressions of Qt's own
# leaks, stack traces for undefined behaviour), so that a test run by hand,
# outside CTest and dev.sh, reports just as CTest's run does. Under
# KELMO_VALGRIND it puts memcheck in front of every test program there
# (after nsrun, for those run in the fixture). Otherwise it does nothing.
function(kelmo_set_up_memory_checks directory)
    if(KELMO_SANITIZE)
        _kelmo_add_sanitizer_defaults("${directory}")
    endif()
    if(KELMO_VALGRIND)
        _kelmo_valgrind_command(_valgrind)
        _kelmo_run_tests_under_valgrind("${directory}" "${_valgrind}")
    endif()
endfunction()

function(_kelmo_add_sanitizer_defaults directory)
    set(_kelmo_sanitizers "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sanitizers")
    get_property(_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
        get_target_property(_type ${_target} TYPE)
        if(_type STREQUAL "EXECUTABLE")
            target_sources(${_target} PRIVATE "${_kelmo_sanitizers}/sanitizerdefaults.cpp")
            # For every source of the program, not only the defaults: a
            # test that runs a program of the build as another UID hands
            # that one a copy of the suppressions.
            target_compile_definitions(${_target} PRIVATE
                KELMO_LSAN_SUPPRESSIONS="${_kelmo_sanitizers}/lsan.supp"
            )
        endif()
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        _kelmo_add_sanitizer_defaults("${_subdirectory}")
    endforeach()
endfunction()

# A test whose command is a target of the build runs through the target's
# CROSSCOMPILING_EMULATOR, which may hold arguments; tests whose command is
# something else (the install and client builds) run as they are.
function(_kelmo_run_tests_under_valgrind directory valgrind)
    get_property(_tests DIRECTORY "${directory}" PROPERTY TESTS)
    get_property(_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_test IN LISTS _tests)
        if(NOT _test IN_LIST _targets)
            continue()
        endif()
        get_target_property(_emulator ${_test} CROSSCOMPILING_EMULATOR)
        if(NOT _emulator)
            set(_emulator)
        endif()
        list(APPEND _emulator ${valgrind})
        set_target_properties(${_test} PROPERTIES CROSSCOMPILING_EMULATOR "${_emulator}")
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        _kelmo_run_tests_under_valgrind("${_subdirectory}" "${valgrind}")
    endforeach()
endfunction()
