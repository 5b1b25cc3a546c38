/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_JPEGSCANS_H
#define KELMOUSERSQT_JPEGSCANS_H

class QByteArray;

/**
 * The scans of a JPEG file, counted as libjpeg reads the file.
 *
 * A progressive JPEG is decoded scan by scan into one buffer of the whole
 * picture's coefficients, and every scan passes over all of its blocks,
 * however few bytes it takes: an "end of band" run lets a scan of a few
 * bytes stand for hundreds of thousands of empty blocks. So the work of
 * decoding grows with scans times pixels, and a file of a few hundred
 * kilobytes of identical scans keeps the decoder busy for minutes. The
 * count is read off the markers before anything is decoded.
 *
 * Internal to the library.
 */
class JpegScans
{
public:
    JpegScans() = delete;

    /**
     * Counts the start-of-scan markers of @p data up to its end of image,
     * finding the markers as libjpeg does: a marker segment is passed over
     * by its length, and between segments, in the entropy-coded data of a
     * scan too, everything up to the next 0xFF that begins a marker is
     * passed over (0xFF 0x00 is a stuffed byte, restart markers and fill
     * bytes belong to the data).
     *
     * @return the number of scans, 0 when @p data does not begin as a JPEG
     */
    static int count(const QByteArray &data);
};

#endif // KELMOUSERSQT_JPEGSCANS_H
