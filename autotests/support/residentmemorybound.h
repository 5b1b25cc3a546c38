/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_RESIDENTMEMORYBOUND_H
#define KELMOUSERSQT_RESIDENTMEMORYBOUND_H

#include <QtGlobal>

#include <atomic>
#include <thread>

/**
 * Ends the test program with qFatal() once its resident memory goes above
 * a bound, so that a fault that would take gigabytes fails the test instead
 * of the machine.
 *
 * A thread reads /proc/self/statm every few milliseconds while the object
 * lives. Unlike RLIMIT_AS, this works the same in the plain run, under
 * AddressSanitizer (whose shadow memory is terabytes of address space, but
 * resident only where used) and under Valgrind; the bound must leave room
 * for their own overhead.
 */
class ResidentMemoryBound
{
public:
    explicit ResidentMemoryBound(qint64 megabytes);
    ~ResidentMemoryBound();

    ResidentMemoryBound(const ResidentMemoryBound &) = delete;
    ResidentMemoryBound &operator=(const ResidentMemoryBound &) = delete;

    /// The resident memory of this process now, in megabytes, or -1.
    static qint64 residentMegabytes();

private:
    void watch();

    const qint64 m_megabytes;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

#endif
