/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_NAMESERVICESWITCH_H
#define KELMOUSERSQT_NAMESERVICESWITCH_H

#include <QByteArray>

/**
 * What the name service configuration, "/etc/nsswitch.conf", makes of the
 * group lookups of libc.
 *
 * The one question asked of it: does getgrnam() or getgrgid() answer from
 * "/etc/group" whenever that file holds a matching entry, without asking any
 * other source? That is so when the last "group" line of the file, read as
 * glibc reads it, names "files" as its first source and gives it no
 * actions of its own: then nss_files is asked first and a found entry ends
 * the lookup. Everything else may answer differently, and the answer is
 * "no": another source first, any action after "files" (a merge among
 * them), "compat", no "group" line, a line glibc cannot parse (it then
 * rejects the whole file), and no readable file at all, where glibc's
 * built-in default depends on how it was built. A last line without its
 * newline is no line to glibc, which stops reading at the end of the file
 * before it parses that line: it neither names the sources nor spoils the
 * file.
 *
 * glibc reads the file anew when it changes, and a program may have
 * replaced the configuration with __nss_configure_lookup(); neither is
 * visible here, so callers ask once for a short run of lookups and only
 * use the answer to avoid work, never to decide anything on their own.
 */
class NameServiceSwitch
{
public:
    NameServiceSwitch() = delete;

    /// Reads "/etc/nsswitch.conf" and answers for it.
    static bool groupsFromFilesFirst();

    /// Answers for a configuration file with the content @p configuration.
    static bool groupsFromFilesFirst(const QByteArray &configuration);
};

#endif
