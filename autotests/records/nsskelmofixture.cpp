/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// libnss_kelmofixture.so.2: a name service source "kelmofixture" that finds
// groups by name and by GID in a group file of its own, the one that
// $KELMO_NSS_FIXTURE_GROUP names. With it in nsswitch.conf, glibc's group
// lookups answer otherwise than "/etc/group" wherever the two files differ,
// as an LDAP or SSSD source does on a real machine. It answers nothing
// else: getgrouplist() passes over it and asks the sources after it.

#include <grp.h>
#include <nss.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The first entry of the file for which @p matches holds, in @p result.
template<typename Match>
nss_status findGroup(Match matches, group *result, char *buffer, size_t length, int *errnop)
{
    const char *path = std::getenv("KELMO_NSS_FIXTURE_GROUP");
    FILE *file = path ? std::fopen(path, "re") : nullptr;
    if (!file) {
        *errnop = ENOENT;
        return NSS_STATUS_UNAVAIL;
    }
    nss_status status = NSS_STATUS_NOTFOUND;
    group *entry = nullptr;
    int error;
    while ((error = fgetgrent_r(file, result, buffer, length, &entry)) == 0) {
        if (matches(*entry)) {
            status = NSS_STATUS_SUCCESS;
            break;
        }
    }
    // glibc asks again with a larger buffer.
    if (error == ERANGE) {
        *errnop = ERANGE;
        status = NSS_STATUS_TRYAGAIN;
    }
    std::fclose(file);
    return status;
}
}

extern "C" __attribute__((visibility("default"))) nss_status
_nss_kelmofixture_getgrnam_r(const char *name, group *result, char *buffer, size_t length, int *errnop)
{
    return findGroup(
        [name](const group &entry) {
            return std::strcmp(entry.gr_name, name) == 0;
        },
        result,
        buffer,
        length,
        errnop);
}

extern "C" __attribute__((visibility("default"))) nss_status _nss_kelmofixture_getgrgid_r(gid_t gid, group *result, char *buffer, size_t length, int *errnop)
{
    return findGroup(
        [gid](const group &entry) {
            return entry.gr_gid == gid;
        },
        result,
        buffer,
        length,
        errnop);
}
