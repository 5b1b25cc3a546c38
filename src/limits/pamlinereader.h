/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLINEREADER_H
#define KELMOUSERSQT_PAMLINEREADER_H

#include "pamlines.h"

#include <QByteArray>

/**
 * The lines of an open file, one at a time, as a C reading loop of the
 * module gets them: by getline() when the buffer size is 0, otherwise by
 * fgets() into a buffer of that many bytes, which hands a longer line over
 * in pieces of bufferSize - 1 bytes.
 *
 * Only the line being handed over and one block of the file are held, so
 * that a file of any size costs a small multiple of its longest line; a
 * file that goes on past the bound (a device that never ends, say) stops
 * the reading, and says so.
 */
class PamLineReader
{
public:
    enum Status {
        Reading, ///< more lines may follow
        Finished, ///< the whole file was read
        TooLarge, ///< the file goes on past the bound
        Failed, ///< a read failed; error() tells why
    };

    /// Reads from @p fd, which stays open; at most @p bound bytes.
    PamLineReader(int fd, int bufferSize, qint64 bound);

    /**
     * The next line into @p line, with the '\n' that ended it, if any, and
     * the 1-based number of the line of the file it belongs to into
     * @p number. @p line may share the reader's buffer: it is valid until
     * the next call, and a copy of it outlives that.
     * @return false at the end, or when the reading stopped
     */
    bool next(PamBytes &line, int &number);

    Status status() const
    {
        return m_status;
    }

    /// The errno of a failed read.
    int error() const
    {
        return m_error;
    }

private:
    bool fill();

    int m_fd;
    int m_bufferSize;
    qint64 m_bound;
    qint64 m_total = 0;
    QByteArray m_buffer;
    // A piece cut from a longer line, which must end where it was cut.
    QByteArray m_piece;
    int m_pos = 0;
    // How far m_buffer, from m_pos, is known to hold no '\n'.
    int m_scanned = 0;
    int m_number = 1;
    Status m_status = Reading;
    int m_error = 0;
};

#endif
