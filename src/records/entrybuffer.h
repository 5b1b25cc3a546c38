/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ENTRYBUFFER_H
#define KELMOUSERSQT_ENTRYBUFFER_H

#include <cerrno>
#include <cstddef>
#include <memory>

/**
 * The storage that libc's reentrant passwd and group functions write the
 * strings of an entry into.
 *
 * It doubles each time an entry does not fit (ERANGE), so that an entry of
 * n bytes takes about log2(n) attempts, which read about 2n bytes in all.
 * libc's non-reentrant functions that read the files (fgetpwent(),
 * fgetgrent()) grow theirs by 1 KiB and read the entry again after each
 * step instead: one group of a million members took a minute.
 */
class EntryBuffer
{
public:
    /// The size that libc's own buffers start at.
    static constexpr std::size_t initialSize = 1024;

    explicit EntryBuffer(std::size_t size = initialSize);

    EntryBuffer(const EntryBuffer &) = delete;
    EntryBuffer &operator=(const EntryBuffer &) = delete;

    char *data();
    std::size_t size() const;

    /**
     * Calls @p call(data(), size()), and again with a buffer of twice the
     * size for as long as it answers ERANGE.
     *
     * @return the last answer of @p call, or ENOMEM when the buffer could not
     * grow (then it is empty)
     */
    template<typename Call>
    int callGrowing(Call call)
    {
        int error = m_bytes ? call(m_bytes.get(), m_size) : ENOMEM;
        while (error == ERANGE) {
            if (!grow()) {
                return ENOMEM;
            }
            error = call(m_bytes.get(), m_size);
        }
        return error;
    }

private:
    // Doubles the size, dropping the contents; false when it cannot.
    bool grow();

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size;
};

#endif
