/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PNGCHUNKS_H
#define KELMOUSERSQT_PNGCHUNKS_H

class QByteArray;

/**
 * The chunks of a PNG file whose cost to libpng is not bounded by the
 * file's own size.
 *
 * Qt reads every text chunk of a PNG before it tells the picture's size.
 * libpng inflates each compressed text chunk ("zTXt", "iTXt") up to 8 MB,
 * and up to a thousand of them, and Qt copies each into the picture's text
 * as UTF-16; a deflated text shrinks a thousandfold, so a PNG of 1 x 1
 * pixels in less than a megabyte takes gigabytes and seconds before its
 * size is even known. A picture's text never reaches the icon, so such a
 * file is decoded without its text.
 *
 * And libpng 1.6.39 (Debian 12) allocates a text, palette or calibration
 * chunk whole, at the length its header claims, and clears it before it
 * reads the data: Qt lets it go on past the warning that the chunk is
 * larger than libpng's own limit, so a chunk that claims 2 GiB at the end
 * of a file of a few hundred bytes takes 2 GiB. A chunk whose data run
 * past the end of the file leaves the picture unreadable anyway, so it is
 * dropped, with the rest of the file; only the picture data ("IDAT"),
 * which libpng reads a few kilobytes at a time, stay, so that a file cut
 * short there still tells its size.
 *
 * Internal to the library.
 */
class PngChunks
{
public:
    PngChunks() = delete;

    /**
     * @return @p png without its text chunks when libpng would inflate any
     *         of them, and without a chunk other than "IDAT" cut short by the
     *         end of the file; else @p png itself. The other chunks stay as they are, so that
     *         libpng finds the same picture and the same faults in it, and
     *         ends at the same end of the data.
     */
    static QByteArray withoutUnboundedChunks(const QByteArray &png);
};

#endif // KELMOUSERSQT_PNGCHUNKS_H
