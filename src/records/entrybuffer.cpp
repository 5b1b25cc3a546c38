/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "entrybuffer.h"

#include <limits>
#include <new>

EntryBuffer::EntryBuffer(std::size_t size)
    // Not value-initialised: libc writes every byte it reads, and zeroing
    // megabytes for a huge entry would cost as much as reading it.
    : m_bytes(new (std::nothrow) char[size])
    , m_size(m_bytes ? size : 0)
{
}

char *EntryBuffer::data()
{
    return m_bytes.get();
}

std::size_t EntryBuffer::size() const
{
    return m_size;
}

bool EntryBuffer::grow()
{
    const std::size_t larger = m_size * 2;
    // The old buffer goes first, so that the two are never held at once.
    m_bytes.reset();
    m_size = 0;
    if (larger == 0 || larger > std::numeric_limits<std::size_t>::max() / 2) {
        return false;
    }
    m_bytes.reset(new (std::nothrow) char[larger]);
    if (!m_bytes) {
        return false;
    }
    m_size = larger;
    return true;
}
