/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountentry.h"

#include <algorithm>

namespace
{
// The largest buffer that a lookup of this thread has needed. A lookup scans
// the file up to its entry and answers ERANGE at the first line that does not
// fit, so that one huge line before it would cost every lookup a scan per
// doubling; starting at the size that worked last time, it costs one, as
// with the static buffer that libc's non-reentrant lookups keep.
thread_local std::size_t lookupBufferSize = EntryBuffer::initialSize;

int lookUpEntry(const QByteArray &name, passwd *entry, char *buffer, std::size_t size, passwd **found)
{
    return getpwnam_r(name.constData(), entry, buffer, size, found);
}

int lookUpEntry(const QByteArray &name, group *entry, char *buffer, std::size_t size, group **found)
{
    return getgrnam_r(name.constData(), entry, buffer, size, found);
}

int lookUpEntry(unsigned int uid, passwd *entry, char *buffer, std::size_t size, passwd **found)
{
    return getpwuid_r(uid, entry, buffer, size, found);
}

int lookUpEntry(unsigned int gid, group *entry, char *buffer, std::size_t size, group **found)
{
    return getgrgid_r(gid, entry, buffer, size, found);
}
}

template<typename Entry>
AccountEntry<Entry>::AccountEntry(const QByteArray &name)
    : m_buffer(lookupBufferSize)
{
    lookUp([&name](Entry *entry, char *buffer, std::size_t size, Entry **found) {
        return lookUpEntry(name, entry, buffer, size, found);
    });
}

template<typename Entry>
AccountEntry<Entry>::AccountEntry(unsigned int id)
    : m_buffer(lookupBufferSize)
{
    lookUp([id](Entry *entry, char *buffer, std::size_t size, Entry **found) {
        return lookUpEntry(id, entry, buffer, size, found);
    });
}

template<typename Entry>
Entry *AccountEntry<Entry>::get() const
{
    return m_found;
}

template<typename Entry>
template<typename Lookup>
void AccountEntry<Entry>::lookUp(Lookup lookup)
{
    // Any failure but ERANGE leaves no entry, as the non-reentrant lookup
    // returns null for it.
    const int error = m_buffer.callGrowing([this, &lookup](char *buffer, std::size_t size) {
        return lookup(&m_entry, buffer, size, &m_found);
    });
    if (error != 0) {
        m_found = nullptr;
    }
    lookupBufferSize = std::max(lookupBufferSize, m_buffer.size());
}

template class AccountEntry<passwd>;
template class AccountEntry<group>;
