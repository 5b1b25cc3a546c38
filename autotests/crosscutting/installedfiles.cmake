# SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# cmake -DPREFIX=<prefix> -DINCLUDEDIR=<dir> -DLOCALEDIR=<dir>
#       -DBUILT_CATALOGUE=<file.mo> -DMANIFEST=<install_manifest.txt>
#       -DPACKAGE=<KelmoUsersQt|KelmoUsersQt6> -DLIBRARY=<kelmo-users-qt|kelmo-users-qt6>
#       -DBINDIR=<dir> -DMANDIR=<dir> -DLIBDIR=<dir> -DLIMITS_TOOL=<ON|OFF>
#       -DDESCRIPTION=<text> -DHOMEPAGE_URL=<url> -DLOGGINGCATEGORIESDIR=<dir>
#       -DQCH=<ON|OFF> -DQCHDIR=<dir>
#       -P installedfiles.cmake
#
# Checks what an install puts into PREFIX besides the library itself: a
# CamelCase header for every public class, every header beside the headers
# it includes by file name, and the Russian catalogue as it was built.
# INCLUDEDIR (the library's own header directory) and LOCALEDIR are
# relative to PREFIX. And every file but the ones that the Qt 5 and the
# Qt 6 build share (the catalogues and libgost.so.2, the same files from
# either) lies in a directory of PACKAGE or is named after LIBRARY, so that
# the two builds install side by side into one prefix. The command
# kelmo-limits (BINDIR, relative to PREFIX) and its manual page (MANDIR) are
# installed exactly when LIMITS_TOOL is on, which only one of the two builds
# has by default. The pkg-config file describes the library with the
# project's DESCRIPTION and HOMEPAGE_URL, and the file of logging categories
# for kdebugsettings (in LOGGINGCATEGORIESDIR) lists those the library has.
# The API reference's QCH file and its tag file, named after PACKAGE, are
# installed into QCHDIR exactly when QCH is on; and nothing at all is
# installed outside PREFIX.

cmake_policy(SET CMP0057 NEW)

set(headers "${PREFIX}/${INCLUDEDIR}")
set(failures)
foreach(class
        FieldDescriptor GroupInfo GroupListModel GroupSelectDialog LimitsField LimitsParser
        SessionLimits UserIconDialog UserInfo UserListModel UserSelectDialog UserUtils)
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
    # A reader copies the include that a class's doc comment gives.
    file(STRINGS "${header}" doc_includes REGEX "@(class|struct) .*<")
    foreach(line IN LISTS doc_includes)
        if(NOT line MATCHES "<${PACKAGE}/")
            list(APPEND failures "${header} names another package's include: ${line}")
        endif()
    endforeach()
endforeach()

set(limits_tool "${PREFIX}/${BINDIR}/kelmo-limits" "${PREFIX}/${MANDIR}/man1/kelmo-limits.1")
foreach(path IN LISTS limits_tool)
    if(LIMITS_TOOL AND NOT EXISTS "${path}")
        list(APPEND failures "no ${path}")
    elseif(NOT LIMITS_TOOL AND EXISTS "${path}")
        list(APPEND failures "${path} is installed without KELMO_INSTALL_LIMITS_TOOL")
    endif()
endforeach()
if(LIMITS_TOOL AND EXISTS "${PREFIX}/${BINDIR}/kelmo-limits")
    # An install into a prefix of its own has no run path to its library.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}" "${PREFIX}/${BINDIR}/kelmo-limits" --version RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE version)
    if(NOT status EQUAL 0 OR NOT version MATCHES "^kelmo-limits [0-9]")
        list(APPEND failures "the installed kelmo-limits does not run: ${version}")
    endif()
endif()

file(STRINGS "${MANIFEST}" installed)

# By the manifest: files of an earlier install with BUILD_QCH stay in the
# prefix.
set(qch_files "${PREFIX}/${QCHDIR}/${PACKAGE}.qch" "${PREFIX}/${QCHDIR}/${PACKAGE}.tags")
foreach(path IN LISTS qch_files)
    if(QCH AND NOT (path IN_LIST installed AND EXISTS "${path}"))
        list(APPEND failures "no ${path}")
    elseif(NOT QCH AND path IN_LIST installed)
        list(APPEND failures "${path} is installed without BUILD_QCH")
    endif()
endforeach()

if(NOT installed)
    list(APPEND failures "${MANIFEST} lists no installed file")
endif()
foreach(path IN LISTS installed)
    string(FIND "${path}" "${PREFIX}/" below_prefix)
    if(NOT below_prefix EQUAL 0)
        list(APPEND failures "${path} is installed outside ${PREFIX}")
        continue()
    endif()
    get_filename_component(name "${path}" NAME)
    if(path MATCHES "/${PACKAGE}/[^/]+$"
            OR name MATCHES "^lib${LIBRARY}\\.so(\\.[0-9]+)*$"
            OR name STREQUAL "${LIBRARY}.pc"
            OR name STREQUAL "${LIBRARY}.categories"
            OR name STREQUAL "${PACKAGE}.qch"
            OR name STREQUAL "${PACKAGE}.tags"
            OR name STREQUAL "kelmo_kcm_users.mo"
            OR name MATCHES "^libgost\\.so\\.2")
        continue()
    endif()
    if(LIMITS_TOOL AND path IN_LIST limits_tool)
        continue()
    endif()
    list(APPEND failures "${path} would clash with the other Qt version's install")
endforeach()

# Left out, ECM would write its own defaults, a generic text and KDE's home
# page, which tell a packager nothing about this library.
set(pkgconfig_file "${PREFIX}/${LIBDIR}/pkgconfig/${LIBRARY}.pc")
if(NOT EXISTS "${pkgconfig_file}")
    list(APPEND failures "no ${pkgconfig_file}")
elseif(NOT DESCRIPTION OR NOT HOMEPAGE_URL)
    list(APPEND failures "the project has no DESCRIPTION or HOMEPAGE_URL for ${pkgconfig_file}")
else()
    foreach(field "Description: ${DESCRIPTION}" "URL: ${HOMEPAGE_URL}")
        string(REGEX REPLACE ":.*" "" key "${field}")
        file(STRINGS "${pkgconfig_file}" found REGEX "^${key}:")
        if(NOT found STREQUAL field)
            list(APPEND failures "${pkgconfig_file} says \"${found}\", not \"${field}\"")
        endif()
    endforeach()
    # The paths by their variables, which a --define-variable or a packager
    # may set, not spelled out again.
    foreach(field "Libs: -L\${libdir} -l${LIBRARY}" "Cflags: -I\${includedir}")
        string(REGEX REPLACE ":.*" "" key "${field}")
        file(STRINGS "${pkgconfig_file}" found REGEX "^${key}:")
        string(STRIP "${found}" found)
        if(NOT found STREQUAL field)
            list(APPEND failures "${pkgconfig_file} says \"${found}\", not \"${field}\"")
        endif()
    endforeach()
endif()

# The categories are read off the library itself, where their names are
# strings: one named in the code but not declared for the file, or declared
# under another name, is missing from it. Each keeps its warnings on.
set(categories_file "${PREFIX}/${LOGGINGCATEGORIESDIR}/${LIBRARY}.categories")
file(GLOB library_files "${PREFIX}/${LIBDIR}/lib${LIBRARY}.so.*")
list(GET library_files 0 library_file)
file(STRINGS "${library_file}" library_categories REGEX "^kelmo\\.[a-z.]+$")
if(NOT library_categories)
    list(APPEND failures "${library_file} names no logging category kelmo.*")
endif()
if(NOT EXISTS "${categories_file}")
    list(APPEND failures "no ${categories_file}")
else()
    file(STRINGS "${categories_file}" category_lines REGEX "^[^#]")
    set(listed_categories)
    foreach(line IN LISTS category_lines)
        string(REGEX MATCH "^[^ ]+" category "${line}")
        list(APPEND listed_categories "${category}")
        if(NOT line MATCHES " DEFAULT_SEVERITY \\[WARNING\\]")
            list(APPEND failures "${categories_file}: ${category} has another default severity than Warning: ${line}")
        endif()
    endforeach()
    foreach(category IN LISTS library_categories)
        if(NOT category IN_LIST listed_categories)
            list(APPEND failures "${categories_file} does not list the library's category ${category}")
        endif()
    endforeach()
    foreach(category IN LISTS listed_categories)
        if(NOT category IN_LIST library_categories)
            list(APPEND failures "${categories_file} lists ${category}, which the library does not have")
        endif()
    endforeach()
endif()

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
message(STATUS "CamelCase headers, the Russian catalogue and what belongs to kelmo-limits are installed in ${PREFIX}")
