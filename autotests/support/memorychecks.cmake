# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# The run-time half of the memory checks: the sanitizers' defaults in every
# program of a sanitized build (cmake/KelmoSanitize.cmake), and in a plain
# build memcheck in front of every test program, to run it under Valgrind
# when asked, each with the suppressions of sanitizers/.

# kelmo_set_up_memory_checks(<directory>)
#
# Call it at the end of the top-level CMakeLists.txt, once every target
# exists. Under KELMO_SANITIZE it gives every executable made in
# <directory> and below the sanitizers' defaults of
# sanitizers/sanitizerdefaults.cpp (the suppressions of Qt's own
# leaks, stack traces for undefined behaviour), so that a test run by hand,
# outside CTest and dev.sh, reports just as CTest's run does. In a plain
# build with tests it puts the script memcheck in front of every test
# program there (after nsrun, for those run in the fixture), which runs the
# program under Valgrind's memcheck when KELMO_MEMCHECK=valgrind is set, and
# as it is otherwise. A fuzz build has no tests.
function(kelmo_set_up_memory_checks directory)
    if(KELMO_SANITIZE)
        _kelmo_add_sanitizer_defaults("${directory}")
    elseif(BUILD_TESTING)
        _kelmo_put_memcheck_in_front("${directory}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/memcheck")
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
function(_kelmo_put_memcheck_in_front directory memcheck)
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
        list(APPEND _emulator "${memcheck}")
        set_target_properties(${_test} PROPERTIES CROSSCOMPILING_EMULATOR "${_emulator}")
    endforeach()
    get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        _kelmo_put_memcheck_in_front("${_subdirectory}" "${memcheck}")
    endforeach()
endfunction()
