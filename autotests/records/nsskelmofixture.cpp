/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// libnss_kelmofixture.so.2: a name service source "kelmofixture" that
// stands in for a directory (LDAP through sssd or nslcd) in the tests. It
// finds groups by name and by GID in a group file of its own, the one that
// $KELMO_NSS_FIXTURE_GROUP names, accounts by name and by UID in the passwd
// file that $KELMO_NSS_FIXTURE_PASSWD names, and answers getgrouplist()
// from that group file. With it in nsswitch.conf after "files", glibc's
// lookups find accounts and groups that only "the directory" holds, and
// answer otherwise than the local files wherever the files differ. Like a
// directory whose enumeration is switched off (sssd's default), it lists
// nothing: getpwent() and getgrent() pass over it.
//
// Where $KELMO_NSS_FIXTURE_LOG names a file, each lookup appends a line to
// it, "getpwnam NAME", "getpwuid UID", "getgrnam NAME", "getgrgid GID" or
// "initgroups NAME", so that a test can count what reached the directory.

#include <fcntl.h>
#include <grp.h>
#include <nss.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void logLookup(const char *function, const std::string &key)
{
    const char *path = std::getenv("KELMO_NSS_FIXTURE_LOG");
    if (!path) {
        return;
    }
    const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0) {
        return;
    }
    // One write, so that the lines of threads looking up at once stay whole.
    const std::string line = std::string(function) + ' ' + key + '\n';
    (void)!write(log, line.data(), line.size());
    close(log);
}

int readEntry(FILE *file, group *result, char *buffer, size_t length, group **entry)
{
    return fgetgrent_r(file, result, buffer, length, entry);
}

int readEntry(FILE *file, passwd *result, char *buffer, size_t length, passwd **entry)
{
    return fgetpwent_r(file, result, buffer, length, entry);
}

// The first entry of the file that $@p variable names for which @p matches
// holds, in @p result.
template<typename Entry, typename Match>
nss_status findEntry(const char *variable, Match matches, Entry *result, char *buffer, size_t length, int *errnop)
{
    const char *path = std::getenv(variable);
    FILE *file = path ? std::fopen(path, "re") : nullptr;
    if (!file) {
        *errnop = ENOENT;
        return NSS_STATUS_UNAVAIL;
    }
    nss_status status = NSS_STATUS_NOTFOUND;
    Entry *entry = nullptr;
    int error;
    while ((error = readEntry(file, result, buffer, length, &entry)) == 0) {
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

template<typename Match>
nss_status findGroup(Match matches, group *result, char *buffer, size_t length, int *errnop)
{
    return findEntry("KELMO_NSS_FIXTURE_GROUP", matches, result, buffer, length, errnop);
}

template<typename Match>
nss_status findAccount(Match matches, passwd *result, char *buffer, size_t length, int *errnop)
{
    return findEntry("KELMO_NSS_FIXTURE_PASSWD", matches, result, buffer, length, errnop);
}

bool listsMember(const group &entry, const char *user)
{
    for (char **member = entry.gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, user) == 0) {
            return true;
        }
    }
    return false;
}

// Appends @p gid to the GIDs that getgrouplist() collects, growing the
// array as nss_files does; false when @p limit leaves no room.
bool appendGroup(gid_t gid, long int *start, long int *size, gid_t **groupsp, long int limit)
{
    if (*start == *size) {
        if (limit > 0 && *size == limit) {
            return false;
        }
        long int newSize = 2 * *size;
        if (limit > 0 && newSize > limit) {
            newSize = limit;
        }
        auto *larger = static_cast<gid_t *>(std::realloc(*groupsp, newSize * sizeof(gid_t)));
        if (!larger) {
            return false;
        }
        *groupsp = larger;
        *size = newSize;
    }
    (*groupsp)[(*start)++] = gid;
    return true;
}
}

extern "C" __attribute__((visibility("default"))) nss_status
_nss_kelmofixture_getgrnam_r(const char *name, group *result, char *buffer, size_t length, int *errnop)
{
    logLookup("getgrnam", name);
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
    logLookup("getgrgid", std::to_string(gid));
    return findGroup(
        [gid](const group &entry) {
            return entry.gr_gid == gid;
        },
        result,
        buffer,
        length,
        errnop);
}

extern "C" __attribute__((visibility("default"))) nss_status
_nss_kelmofixture_getpwnam_r(const char *name, passwd *result, char *buffer, size_t length, int *errnop)
{
    logLookup("getpwnam", name);
    return findAccount(
        [name](const passwd &entry) {
            return std::strcmp(entry.pw_name, name) == 0;
        },
        result,
        buffer,
        length,
        errnop);
}

extern "C" __attribute__((visibility("default"))) nss_status _nss_kelmofixture_getpwuid_r(uid_t uid, passwd *result, char *buffer, size_t length, int *errnop)
{
    logLookup("getpwuid", std::to_string(uid));
    return findAccount(
        [uid](const passwd &entry) {
            return entry.pw_uid == uid;
        },
        result,
        buffer,
        length,
        errnop);
}

// The groups of the file that list @p user as a member, but @p primary,
// which getgrouplist() has already; glibc drops what another source gave.
extern "C" __attribute__((visibility("default"))) nss_status
_nss_kelmofixture_initgroups_dyn(const char *user, gid_t primary, long int *start, long int *size, gid_t **groupsp, long int limit, int *errnop)
{
    logLookup("initgroups", user);
    const char *path = std::getenv("KELMO_NSS_FIXTURE_GROUP");
    FILE *file = path ? std::fopen(path, "re") : nullptr;
    if (!file) {
        *errnop = ENOENT;
        return NSS_STATUS_UNAVAIL;
    }
    group result;
    group *entry = nullptr;
    // Room for a group of some ten thousand members, as a directory has.
    std::vector<char> buffer(1 << 20);
    bool room = true;
    while (room && fgetgrent_r(file, &result, buffer.data(), buffer.size(), &entry) == 0) {
        if (entry->gr_gid != primary && listsMember(*entry, user)) {
            room = appendGroup(entry->gr_gid, start, size, groupsp, limit);
        }
    }
    std::fclose(file);
    return NSS_STATUS_SUCCESS;
}
