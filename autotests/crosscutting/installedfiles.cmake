# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DPREFIX=<prefix> -DINCLUDEDIR=<dir> -DLOCALEDIR=<dir>
#       -DBUILT_CATALOGUE=<file.mo> -DMANIFEST=<install_manifest.txt>
#       -DPACKAGE=<KelmoUsersQt|KelmoUsersQt6> -DLIBRARY=<kelmo-users-qt|kelmo-users-qt6>
#       -P installedfiles.cmake
#
# Checks what an install puts into PREFIX besides the library itself: a
# CamelCase header for every public class, every header beside the headers
# it includes by file name, and the Russian catalogue as it was built.
# INCLUDEDIR (the library's own header directory) and LOCALEDIR are
# relative to PREFIX. And every file but the ones that the Qt 5 and the
# Qt 6 build share (the catalogues and libgost.so.2, the same files from
# either) lies in a directory of PACKAGE or is named after LIBRARY, so that
# the two builds install side by side into one prefix.

set(headers "${PREFIX}/${INCLUDEDIR}")
set(failures)
foreach(class
        FieldDescriptor GroupInfo GroupListModel GroupSelectDialog LimitsField LimitsParser
        UserIconDialog UserInfo UserListModel UserSelectDialog UserUtils)
    if(NOT EXISTS "${headers}/${class}")
        list(APPEND failures "no ${headers}/${class}")
        continue()
    endif()
    # The generator may follow the line with a comment of its own, such as
    # "// IWYU pragma: export".
    file(STRINGS "${headers}/${class}" include REGEX "^#include \"[^\"/]+\"( *//.*)?$")
    if(NOT include)
        list(APPEND failures "${headers}/${class} includes no header by file name")
    endif()
endforeach()

# Installed, the headers find each other in their own directory only.
file(GLOB installed_headers "${headers}/*")
foreach(header IN LISTS installed_headers)
    file(STRINGS "${header}" includes REGEX "^#include \"")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" included "${include}")
        if(NOT EXISTS "${headers}/${included}")
            list(APPEND failures "${header} includes \"${included}\", which is not beside it")
        endif()
    endforeach()
endforeach()

file(STRINGS "${MANIFEST}" installed)
if(NOT installed)
    list(APPEND failures "${MANIFEST} lists no installed file")
endif()
foreach(path IN LISTS installed)
    get_filename_component(name "${path}" NAME)
    if(path MATCHES "/${PACKAGE}/[^/]+$"
            OR name MATCHES "^lib${LIBRARY}\\.so(\\.[0-9]+)*$"
            OR name STREQUAL "${LIBRARY}.pc"
            OR name STREQUAL "kelmo_kcm_users.mo"
            OR name MATCHES "^libgost\\.so\\.2")
        continue()
    endif()
    list(APPEND failures "${path} would clash with the other Qt version's install")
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
    message(FATAL_ERROR "the install is incomplete or clashes:\n  ${message}")
endif()
message(STATUS "CamelCase headers and the Russian catalogue are installed in ${PREFIX}")
