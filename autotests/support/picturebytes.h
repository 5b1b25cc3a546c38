/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PICTUREBYTES_H
#define KELMOUSERSQT_PICTUREBYTES_H

#include <QByteArray>
#include <QSize>

/**
 * The bytes of small picture files for the tests of the picture reader,
 * built field by field, so that a file can say what no encoder writes: an
 * icon whose directory and picture disagree.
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
};

#endif
