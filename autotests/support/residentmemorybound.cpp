/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "residentmemorybound.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

ResidentMemoryBound::ResidentMemoryBound(qint64 megabytes)
    : m_megabytes(megabytes)
    , m_thread(&ResidentMemoryBound::watch, this)
{
}

ResidentMemoryBound::~ResidentMemoryBound()
{
    m_stop = true;
    m_thread.join();
}

qint64 ResidentMemoryBound::residentMegabytes()
{
    // The second field is the resident set, in pages.
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm) {
        return -1;
    }
    long long size = 0;
    long long resident = 0;
    const int fields = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    if (fields != 2) {
        return -1;
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

void ResidentMemoryBound::watch()
{
    // Often enough that a decoder writing a gigabyte a second overshoots by
    // little.
    while (!m_stop) {
        const qint64 resident = residentMegabytes();
        if (resident > m_megabytes) {
            qFatal("resident memory of %lld MiB is above the bound of %lld MiB", resident, m_megabytes);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
