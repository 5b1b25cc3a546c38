/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "lookupcounters.h"

#include "nextdefinition.h"

#include <atomic>
#include <cstring>

#include <pwd.h>

namespace
{
// Counts the passwd lookups of the process by standing in front of four libc functions. Each
// wrapper finds the next definition once, calls it, hands the entry or null to note() and returns
// libc's result unchanged. The three counters are shared by all threads and are read one by one
// through LookupCounters.
std::atomic<quint64> lookups{0};
std::atomic<quint64> nscdAnswers{0};
std::atomic<quint64> filesAnswers{0};

void note(const passwd *found)
{
    lookups.fetch_add(1, std::memory_order_relaxed);
    if (!found) {
        return;
    }
    // The array's size includes the terminating null, so one less compares the four characters
    // "nscd" as a prefix. An entry without a GECOS pointer counts for the files.
    const bool marked = found->pw_gecos && std::strncmp(found->pw_gecos, LookupCounters::nscdMarker, sizeof(LookupCounters::nscdMarker) - 1) == 0;
    (marked ? nscdAnswers : filesAnswers).fetch_add(1, std::memory_order_relaxed);
}
}

namespace LookupCounters
{
quint64 passwdLookups()
{
    return lookups.load(std::memory_order_relaxed);
}

quint64 answersOfNscd()
{
    return nscdAnswers.load(std::memory_order_relaxed);
}

quint64 answersOfFiles()
{
    return filesAnswers.load(std::memory_order_relaxed);
}
}

// Exported (the build hides every other symbol), so that the dynamic list
// can put them into the executable's dynamic symbol table.
extern "C" {
Q_DECL_EXPORT passwd *getpwnam(const char *name)
{
    static const auto real = nextDefinition<passwd *(*)(const char *)>("getpwnam");
    passwd *const found = real(name);
    note(found);
    return found;
}

Q_DECL_EXPORT int getpwnam_r(const char *name, passwd *entry, char *buffer, size_t size, passwd **result)
{
    static const auto real = nextDefinition<int (*)(const char *, passwd *, char *, size_t, passwd **)>("getpwnam_r");
    const int error = real(name, entry, buffer, size, result);
    // libc reports "no such entry" as error 0 with a null result, so both that and a failure raise
    // the total only.
    note(error == 0 ? *result : nullptr);
    return error;
}

Q_DECL_EXPORT passwd *getpwuid(uid_t uid)
{
    static const auto real = nextDefinition<passwd *(*)(uid_t)>("getpwuid");
    passwd *const found = real(uid);
    note(found);
    return found;
}

Q_DECL_EXPORT int getpwuid_r(uid_t uid, passwd *entry, char *buffer, size_t size, passwd **result)
{
    static const auto real = nextDefinition<int (*)(uid_t, passwd *, char *, size_t, passwd **)>("getpwuid_r");
    const int error = real(uid, entry, buffer, size, result);
    note(error == 0 ? *result : nullptr);
    return error;
}
}
