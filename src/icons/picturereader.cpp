/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "picturereader.h"

#include "gifframe.h"
#include "iconentry.h"
#include "icons_debug.h"
#include "jpegscans.h"
#include "pngchunks.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt 6's default QImageReader::allocationLimit(): at or below it, both Qts
// decode the same pictures.
const qint64 PictureReader::maximumBytes = qint64(256) << 20;

// cjpeg and jpegtran of libjpeg-turbo read scan scripts of at most 100
// scans, their fuzz targets stop at 100 too, and libjpeg's own progression
// writes at most 60 (6 for each of 10 components; 10 for a colour photo).
const int PictureReader::maximumScans = 100;

namespace
{
// Every picture is worked on at 32 bits a pixel or more: the one-bit ones
// are widened on intake, and scaling or painting one of eight bits makes a
// copy of 32.
const int workingDepth = 32;

int bytesPerPixel(QImage::Format format)
{
    const int depth = format == QImage::Format_Invalid ? workingDepth : int(QImage::toPixelFormat(format).bitsPerPixel());
    return std::max(depth, workingDepth) / 8;
}

// In 64 bits, and by division: the sides of some formats go up to 2^31 - 1.
bool fitsBound(const QSize &size, QImage::Format format)
{
    const qint64 pixels = qint64(size.width()) * qint64(size.height());
    return pixels <= PictureReader::maximumBytes / bytesPerPixel(format);
}

void warnTooLarge(const char *source, const QSize &size)
{
    qCWarning(KELMOUSERSQT_ICONS,
              "UserIconDialog: %s is %d x %d pixels, larger than a picture may be (%lld MiB decoded at most, %lld pixels)",
              source,
              size.width(),
              size.height(),
              PictureReader::maximumBytes >> 20,
              PictureReader::maximumBytes / (workingDepth / 8));
}

const qint64 maximumPixels = PictureReader::maximumBytes / (workingDepth / 8);

// Decodes what @p reader holds if its header declares a size within the
// bound. A picture that declares none before decoding is refused: its
// decoder could allocate anything.
QImage readWithinBound(QImageReader &reader, const char *source)
{
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0) {
        if (reader.canRead()) {
            qCWarning(KELMOUSERSQT_ICONS, "UserIconDialog: %s is in a format that gives no size before decoding, not read", source);
        }
        return QImage();
    }
    if (!fitsBound(size, reader.imageFormat())) {
        warnTooLarge(source, size);
        return QImage();
    }
    // The decoded picture is checked again, should a decoder allocate more
    // than its header said.
    return PictureReader::accepted(reader.read(), source);
}

enum class Orientation {
    AsStored,
    // As EXIF says, for files: phone cameras store the picture as the
    // sensor saw it.
    Upright,
};

// Decodes @p data as @p format within the size bound.
QImage decodeWithinBound(const QByteArray &data, const QByteArray &format, const char *source, Orientation orientation)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(orientation == Orientation::Upright);
    return readWithinBound(reader, source);
}

// The format whose handler Qt picks for @p data, by its content.
QByteArray formatOf(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

bool isOneOf(const QByteArray &format, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&format](const char *name) {
        return format == name;
    });
}

// Qt's own formats, built into QtGui or plugins of qtbase, whose decoders'
// work is known: the others come from image plugins that may decode
// anything, layers, frames and pictures within pictures, at any cost.
bool isReadFormat(const QByteArray &format)
{
    return isOneOf(format, {"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "xbm", "xpm"});
}

bool scansWithinBound(const QByteArray &jpeg, const char *source)
{
    const int scans = JpegScans::count(jpeg);
    if (scans <= PictureReader::maximumScans) {
        return true;
    }
    qCWarning(KELMOUSERSQT_ICONS, "UserIconDialog: %s has %d scans, more than a picture may have (%d at most)", source, scans, PictureReader::maximumScans);
    return false;
}

bool gifWithinBound(const QByteArray &gif, const char *source)
{
    const GifFrame frame(gif);
    if (!frame.isValid()) {
        return true;
    }
    if (!fitsBound(frame.canvasSize(), QImage::Format_ARGB32)) {
        warnTooLarge(source, frame.canvasSize());
        return false;
    }
    // An encoder writes each pixel of the frame once; the decoder's last
    // string may run past the end.
    const qint64 framePixels = qint64(frame.size().width()) * frame.size().height();
    if (frame.decodedPixels() <= std::min(framePixels, maximumPixels) + GifFrame::maximumStringLength) {
        return true;
    }
    qCWarning(KELMOUSERSQT_ICONS,
              "UserIconDialog: %s decodes to %lld pixels for a frame of %d x %d pixels, more than a picture may take",
              source,
              frame.decodedPixels(),
              frame.size().width(),
              frame.size().height());
    return false;
}

QImage readPng(const QByteArray &png, const char *source, Orientation orientation)
{
    return decodeWithinBound(PngChunks::withoutUnboundedChunks(png), "png", source, orientation);
}

// Qt's icon reader decodes the first entry; one that holds a PNG file is
// decoded as that file, at the size of its own header, and so it is here.
QImage readIcon(const QByteArray &icon, const char *source)
{
    const IconEntry entry(icon);
    if (!entry.isValid()) {
        return QImage();
    }
    if (entry.isPng()) {
        return readPng(entry.data(), source, Orientation::AsStored);
    }
    return decodeWithinBound(icon, "ico", source, Orientation::AsStored);
}

// Decodes @p data, the bytes of a picture file, after what its own
// structure says of the decoder's work.
QImage readEncoded(const QByteArray &data, const char *source, Orientation orientation)
{
    const QByteArray format = formatOf(data);
    if (!isReadFormat(format)) {
        if (!format.isEmpty()) {
            qCWarning(KELMOUSERSQT_ICONS, "UserIconDialog: %s is a %s picture, a format that is not read", source, format.constData());
        }
        return QImage();
    }
    if (format == "png") {
        return readPng(data, source, orientation);
    }
    if (isOneOf(format, {"ico", "cur"})) {
        return readIcon(data, source);
    }
    if (isOneOf(format, {"jpeg", "jpg"}) && !scansWithinBound(data, source)) {
        return QImage();
    }
    if (format == "gif" && !gifWithinBound(data, source)) {
        return QImage();
    }
    return decodeWithinBound(data, format, source, orientation);
}

// The whole of @p file, which is to be decoded from memory so that what was
// checked is what is decoded; a file larger than the largest picture is
// not read.
std::optional<QByteArray> readWhole(QFile &file, const char *source)
{
    // One byte more than the file's size tells a file that grew past the
    // bound meanwhile.
    QByteArray data = file.read(std::min(file.size(), PictureReader::maximumBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    if (data.size() > PictureReader::maximumBytes) {
        qCWarning(KELMOUSERSQT_ICONS,
                  "UserIconDialog: %s is larger than a picture file may be (%lld MiB at most), not read",
                  source,
                  PictureReader::maximumBytes >> 20);
        return std::nullopt;
    }
    return data;
}

// A descriptor of @p path if it is a regular file or a link to one, or -1.
// A FIFO is never opened: without O_NONBLOCK, open() waits for a writer.
// O_NONBLOCK keeps a FIFO or device put in place between stat() and open()
// from blocking too, and fstat() then turns it away.
int openRegularFile(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) != 0) {
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        qCWarning(KELMOUSERSQT_ICONS, "UserIconDialog: %s is not a regular file, not read", path.constData());
        return -1;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        qCWarning(KELMOUSERSQT_ICONS, "UserIconDialog: %s is not a regular file, not read", path.constData());
        ::close(fd);
        return -1;
    }
    // Reads of a regular file do not wait anyway; without the flag they
    // cannot fail with EAGAIN either.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The MIME types of encoded pictures in the order in which Qt's clipboard
// conversion tries them: PNG first, then one per readable format.
QStringList pictureMimeTypes()
{
    QStringList types{QStringLiteral("image/png")};
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        const QString type = QStringLiteral("image/") + QString::fromLatin1(format.toLower());
        if (!types.contains(type)) {
            types.append(type);
        }
    }
    return types;
}
}

QImage PictureReader::readFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = openRegularFile(path);
    if (fd < 0) {
        return QImage();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QImage();
    }
    const std::optional<QByteArray> data = readWhole(file, path.constData());
    if (!data) {
        return QImage();
    }
    return readEncoded(*data, path.constData(), Orientation::Upright);
}

QImage PictureReader::readMimeData(const QMimeData *mimeData)
{
    if (!mimeData) {
        return QImage();
    }
    // Qt's own conversion would decode these bytes whatever size they claim.
    const QStringList types = pictureMimeTypes();
    for (const QString &type : types) {
        if (!mimeData->hasFormat(type)) {
            continue;
        }
        const QByteArray data = mimeData->data(type);
        if (data.isEmpty()) {
            continue;
        }
        // As Qt's own conversion takes them: EXIF orientation is for files.
        return readEncoded(data, "the picture in the clipboard", Orientation::AsStored);
    }
    return accepted(qvariant_cast<QImage>(mimeData->imageData()), "the picture in the clipboard");
}

QImage PictureReader::accepted(const QImage &image, const char *source)
{
    if (image.isNull()) {
        return image;
    }
    if (!fitsBound(image.size(), image.format())) {
        warnTooLarge(source, image.size());
        return QImage();
    }
    if (image.depth() == 1) {
        // Scaling for the screen widens a one-bit picture to 32 bits on every
        // repaint; once here, it is the same picture at a bounded cost.
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    return image;
}
