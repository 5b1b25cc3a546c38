/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PICTUREBYTES_H
#define KELMOUSERSQT_PICTUREBYTES_H

#include <QByteArray>
#include <QList>
#include <QSize>

/**
 * The bytes of small picture files for the tests of the picture reader,
 * built field by field, so that a file can say what no encoder writes: an
 * icon whose directory and picture disagree, a GIF whose data decodes to
 * more than its frame, a PNG with text chunks that inflate to gigabytes.
 */
class PictureBytes
{
public:
    PictureBytes() = delete;

    /// The icon types of the ICO format's header.
    enum IconType {
        Icon = 1,
        Cursor = 2,
    };

    /**
     * An ICO or CUR file of one entry that holds @p picture (a PNG file, or
     * a BMP without its file header) and that the directory says is
     * @p directorySize (at most 256 x 256; 256 is written as 0) at 32 bits
     * a pixel, with @p claimedBytes as the entry's size, or the picture's
     * own size where -1.
     */
    static QByteArray icon(const QByteArray &picture, IconType type = Icon, const QSize &directorySize = QSize(16, 16), qint64 claimedBytes = -1);

    /**
     * A GIF89a file with a screen of @p screen and no colour map, and one
     * frame of @p frame at the screen's top left corner, whose data are
     * @p codes at the widths an LZW decoder reads them with minimum code
     * size @p codeSize. @p extensions stand between the screen and the
     * frame as they are.
     */
    static QByteArray gif(const QSize &screen, const QSize &frame, int codeSize, const QList<int> &codes, const QByteArray &extensions = QByteArray());

    /**
     * The codes that compress @p pixels of one colour (0) with minimum code
     * size @p codeSize as an encoder does: ever longer runs, each an entry
     * of the table, until the pixels are used up; then the end code. With
     * @p repeats, the longest string is sent that many times more before
     * the end, data that decodes to far more than the frame.
     */
    static QList<int> runCodes(int codeSize, qint64 pixels, int repeats = 0);

    /// A PNG chunk of @p type with @p data, its length and its CRC.
    static QByteArray pngChunk(const QByteArray &type, const QByteArray &data);

    /**
     * @p png with @p chunk put in before its first "IDAT" chunk.
     */
    static QByteArray withPngChunkBeforeData(const QByteArray &png, const QByteArray &chunk);
};

#endif
