/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GIFFRAME_H
#define KELMOUSERSQT_GIFFRAME_H

#include <QSize>

class QByteArray;

/**
 * The first frame of a GIF file, the one that Qt's reader decodes, read as
 * Qt's decoder reads it.
 *
 * Two things of it are not what the reader reports before decoding. The
 * picture it allocates is the file's screen, which the decoder takes as
 * given unless it is more than ten times and 16384 pixels larger than the
 * frame, while the size reported beforehand disbelieves it already at ten
 * times and 200 pixels: a screen of 16383 x 16383 with a frame of 1 x 1 is
 * reported as 1 x 1 and decoded into a gigabyte. And the decoder works
 * through all of the frame's compressed data, whatever the frame's size:
 * each code of the compression stands for a string of up to 4096 pixels,
 * so a megabyte of data for a frame of 100 x 100 takes billions of steps.
 *
 * Internal to the library.
 */
class GifFrame
{
public:
    /// Reads the first frame of @p gif, as far as the data goes.
    explicit GifFrame(const QByteArray &gif);

    /// @return whether the file has a frame, that is, whether anything is decoded
    bool isValid() const;

    /// @return the picture the decoder allocates for the frame: the screen as it takes it
    QSize canvasSize() const;

    /// @return the frame's own size
    QSize size() const;

    /**
     * @return the pixels the decoder puts out for the frame's compressed
     *         data, one step of its work each, within or beyond the frame;
     *         where the data leaves the decoder's tables as it found them,
     *         each code counts as the most it can put out
     */
    qint64 decodedPixels() const;

    /// The most pixels a string of the compression stands for.
    static const int maximumStringLength = 4096;

private:
    QSize m_canvasSize;
    QSize m_size;
    qint64 m_decodedPixels = 0;
    bool m_valid = false;
};

#endif // KELMOUSERSQT_GIFFRAME_H
