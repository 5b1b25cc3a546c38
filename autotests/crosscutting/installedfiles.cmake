# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DPREFIX=<prefix> -DINCLUDEDIR=<dir> -DLOCALEDIR=<dir>
#       -DBUILT_CATALOGUE=<file.mo> -P installedfiles.cmake
#
# Checks what an install puts into PREFIX besides the library itself: a
# CamelCase header for every public class, each beside the lowercase header
# it includes, and the Russian catalogue as it was built. INCLUDEDIR and
# LOCALEDIR are relative to PREFIX.

set(headers "${PREFIX}/${INCLUDEDIR}/KelmoUsersQt")
set(failures)
foreach(class
        FieldDescriptor GroupInfo GroupListModel GroupSelectDialog LimitsField LimitsParser
        UserIconDialog UserInfo UserListModel UserSelectDialog UserUtils)
    if(NOT EXISTS "${headers}/${class}")
        list(APPEND failures "no ${headers}/${class}")
        continue()
    endif()
    file(STRINGS "${headers}/${class}" include REGEX "^#include \"[^\"/]+\"$")
    string(REGEX REPLACE "^#include \"([^\"]+)\"$" "\\1" included "${include}")
    if(NOT included OR NOT EXISTS "${headers}/${included}")
        list(APPEND failures "${headers}/${class} includes \"${included}\", which is not beside it")
    endif()
endforeach()

set(catalogue "${PREFIX}/${LOCALEDIR}/ru/LC_MESSAGES/kelmo_kcm_users.mo")
if(NOT EXISTS "${catalogue}")
    list(APPEND failures "no ${catalogue}")
else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${catalogue}" "${BUILT_CATALOGUE}" RESULT_VARIABLE differs)
    if(differs)
        list(APPEND failures "${catalogue} is not the catalogue built from po/ru")
    endif()
endif()

if(failures)
    list(JOIN failures "\n  " message)
    message(FATAL_ERROR "the install is incomplete:\n  ${message}")
endif()
message(STATUS "CamelCase headers and the Russian catalogue are installed in ${PREFIX}")
