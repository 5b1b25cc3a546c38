/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LOOKUPCOUNTERS_H
#define KELMOUSERSQT_LOOKUPCOUNTERS_H

#include <QtGlobal>

/**
 * The passwd lookups by name or number (getpwnam, getpwnam_r, getpwuid,
 * getpwuid_r) that this process has made through libc, from any library,
 * and who answered them.
 *
 * kelmo-benchmarks defines these functions itself, counts each call and
 * passes it on to libc's; the linker's dynamic list (lookupcounters.list)
 * exports them, so that the library's and Qt's calls come here first.
 *
 * The private nscd of the benchmarks reads a copy of /etc/passwd in which
 * every GECOS field begins with nscdMarker() (PrivateNscd), and the
 * account databases of the benchmarks have none that does: so an entry
 * found with the marker came from the daemon, one without it from the
 * files.
 */
namespace LookupCounters
{
/// The first bytes of every GECOS field in the daemon's copy of the file.
constexpr char nscdMarker[] = "nscd";

/// Every call.
quint64 passwdLookups();
/// The calls that found an entry of the daemon's copy.
quint64 answersOfNscd();
/// The calls that found an entry of the files themselves.
quint64 answersOfFiles();
}

#endif
