/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlinereader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr int blockSize = 64 * 1024;
}

PamLineReader::PamLineReader(int fd, int bufferSize, qint64 bound)
    : m_fd(fd)
    , m_bufferSize(bufferSize)
    , m_bound(bound)
{
}

// Appends one block; the bytes handed over already are dropped first, so
// that the buffer holds no more than the line being read and one block.
bool PamLineReader::fill()
{
    if (m_status != Reading) {
        return false;
    }
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    if (m_total >= m_bound) {
        // One byte more tells a file of exactly the bound from a longer one.
        char probe;
        const ssize_t got = ::read(m_fd, &probe, 1);
        m_status = got == 0 ? Finished : TooLarge;
        return false;
    }
    const int size = m_buffer.size();
    const int wanted = int(qMin<qint64>(blockSize, m_bound - m_total));
    m_buffer.resize(size + wanted);
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + size, size_t(wanted));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_error = errno;
        m_buffer.resize(size);
        m_status = Failed;
        return false;
    }
    m_buffer.resize(size + int(got));
    m_total += got;
    if (got == 0) {
        m_status = Finished;
        return false;
    }
    return true;
}

bool PamLineReader::next(PamBytes &line, int &number)
{
    for (;;) {
        const int available = m_buffer.size() - m_pos;
        const char *start = m_buffer.constData() + m_pos;
        const void *found = std::memchr(start + m_scanned, '\n', size_t(available - m_scanned));
        int length = found ? int(static_cast<const char *>(found) - start) + 1 : -1;
        // fgets() stops after bufferSize - 1 bytes, newline or not.
        if (m_bufferSize > 0 && (length > m_bufferSize - 1 || (length < 0 && available >= m_bufferSize - 1))) {
            length = m_bufferSize - 1;
        }
        if (length < 0 && !fill()) {
            if (m_status == Failed || m_status == TooLarge) {
                return false;
            }
            length = m_buffer.size() - m_pos;
            if (length == 0) {
                return false;
            }
        }
        if (length < 0) {
            m_scanned = available;
            continue;
        }
        // The bytes stay in the buffer until the next call: a line that
        // ends with its '\n', or at the end of what was read (where the
        // buffer's own NUL follows), reads as a C string would. A piece
        // that fgets() cut from a longer line is copied, to end there.
        const bool terminated = m_buffer.at(m_pos + length - 1) == '\n' || m_pos + length == m_buffer.size();
        if (terminated) {
            line = PamBytes(m_buffer.constData() + m_pos, length);
        } else {
            m_piece.resize(length);
            std::memcpy(m_piece.data(), m_buffer.constData() + m_pos, size_t(length));
            line = PamBytes(m_piece.constData(), length);
        }
        m_pos += length;
        m_scanned = 0;
        number = m_number;
        if (line[length - 1] == '\n') {
            ++m_number;
        }
        return true;
    }
}
