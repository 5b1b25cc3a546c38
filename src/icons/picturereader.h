/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PICTUREREADER_H
#define KELMOUSERSQT_PICTUREREADER_H

#include <QImage>
#include <QString>

class QByteArray;
class QMimeData;

/**
 * Every way a picture enters the icon dialog, within one bound on its size.
 *
 * A picture file of a few hundred bytes can claim to be 60000 x 60000
 * pixels, and the decoder allocates what the header says: gigabytes, and as
 * much again for every turn or repaint. So the size is read from the header
 * before anything is decoded, and a picture above the bound is taken as
 * unreadable: a null picture, with a warning that names its size.
 *
 * The bound is 256 MiB at no less than four bytes a pixel: 64 megapixels
 * (67108864 pixels), half that for 16 bits a channel. That is Qt 6's
 * default allocation limit for decoding, so Qt 5, which has none, takes the
 * same pictures; an application that lowered Qt 6's limit gets its own.
 * One-bit pictures are widened to 32 bits on intake, as every repaint
 * would do anyway, so that no later step (turning, mirroring, scaling for
 * the screen, cutting out) needs more than about three times the memory of
 * the picture held.
 *
 * The decoder's work is bounded as well, before anything is decoded, from
 * the picture's own structure rather than from what its header claims:
 * - a JPEG may have at most maximumScans scans: each scan of a progressive
 *   JPEG is a pass over the whole picture, however few bytes it takes;
 * - the PNG inside an icon (ICO, CUR) is bounded by its own header, not by
 *   the icon's directory;
 * - a GIF by the screen its decoder allocates, not the size reported
 *   beforehand, and by the pixels its compressed data decode to;
 * - a PNG is decoded without the compressed text chunks that libpng would
 *   inflate to gigabytes before it tells the size, and without a chunk
 *   whose data run past the end of the file, for which libpng would
 *   allocate and clear the length it claims.
 *
 * Only Qt's own formats are read (BMP, GIF, ICO, CUR, JPEG, PBM, PGM, PNG,
 * PPM, XBM, XPM): those that other image plugins add come with decoders
 * whose work nothing here can tell before they run, and many of them hold
 * layers, frames or further pictures. A file is read whole, at most
 * maximumBytes, and decoded from memory, so that what was checked is what
 * is decoded.
 *
 * Internal to the library.
 */
class PictureReader
{
public:
    /// The most a picture may take decoded, at no less than four bytes a pixel.
    static const qint64 maximumBytes;

    /// The most scans a JPEG may have.
    static const int maximumScans;

    /**
     * Reads @p fileName, a regular file or a link to one, with the format
     * guessed from the content and turned upright as its EXIF orientation
     * says. Anything else (a FIFO, a device, a directory) is not opened at
     * all: the user whose files a tool browses can put such things there,
     * and opening a FIFO blocks until someone writes to it.
     *
     * @return the picture, or a null image for anything unreadable
     */
    static QImage readFile(const QString &fileName);

    /**
     * Reads the first picture format that @p mimeData offers, in the order
     * in which Qt's own clipboard conversion takes them, or else the picture
     * it holds decoded (one copied in this process).
     *
     * @return the picture, or a null image for none or an unreadable one
     */
    static QImage readMimeData(const QMimeData *mimeData);

    /**
     * @return @p image as the dialog works on it, or a null image when it is
     *         above the bound; @p source names it in the warning
     */
    static QImage accepted(const QImage &image, const char *source);
};

#endif // KELMOUSERSQT_PICTUREREADER_H
