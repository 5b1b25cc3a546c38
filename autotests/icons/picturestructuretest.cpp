/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the picture reader reads off a file's own structure before anything
// is decoded: the scans of a JPEG as libjpeg finds them, the first frame of
// a GIF as Qt's decoder reads it, the picture inside an icon, and a PNG
// without the chunks that cost libpng more than the file holds. Each reading must find what
// the decoder will find, or a file could show it one thing and the decoder
// another.

#include "gifframe.h"
#include "iconentry.h"
#include "jpegscans.h"
#include "picturebytes.h"
#include "pngchunks.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace
{
QByteArray marker(uchar code)
{
    return QByteArray("\xff") + char(code);
}

// A marker segment: the marker, the length with its own two bytes, the data.
QByteArray segment(uchar code, const QByteArray &data)
{
    const int length = data.size() + 2;
    return marker(code) + char(length >> 8) + char(length & 0xff) + data;
}

// A scan of one component, and entropy-coded data after it.
QByteArray scan(const QByteArray &entropyCoded = QByteArray("\x12\x34\x56", 3))
{
    return segment(0xda, QByteArray("\x01\x01\x00\x00\x3f\x00", 6)) + entropyCoded;
}

const QByteArray startOfImage = marker(0xd8);
const QByteArray endOfImage = marker(0xd9);
const QByteArray frameHeader = segment(0xc2, QByteArray("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));

QByteArray pngOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage smallPicture()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    return image;
}

QByteArray textChunk(const char *type, const QByteArray &data)
{
    return PictureBytes::pngChunk(type, data);
}

const QByteArray compressedText = textChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(1000, 'a')).mid(4));
const QByteArray plainText = textChunk("tEXt", QByteArray("Software\0kelmo", 14));
const QByteArray internationalText = textChunk("iTXt", QByteArray("Title\0\0\0\0\0picture", 17));
}

class PictureStructureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jpegScans_data();
    void jpegScans();
    void gifFrame_data();
    void gifFrame();
    void gifScreenAsDecoded_data();
    void gifScreenAsDecoded();
    void iconEntry_data();
    void iconEntry();
    void pngWithoutUnboundedChunks_data();
    void pngWithoutUnboundedChunks();
};

void PictureStructureTest::jpegScans_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("scans");

    const QByteArray head = startOfImage + frameHeader;
    QTest::newRow("no JPEG") << QByteArray("GIF89a") << 0;
    QTest::newRow("start of image alone") << startOfImage << 0;
    QTest::newRow("one scan") << head + scan() + endOfImage << 1;
    QTest::newRow("three scans") << head + scan() + scan() + scan() + endOfImage << 3;
    // Segments are passed over by their length, whatever they hold, as an
    // EXIF thumbnail holds a JPEG of its own.
    QTest::newRow("scan markers inside a comment") << head + segment(0xfe, marker(0xda) + marker(0xda) + marker(0xd9)) + scan() + endOfImage << 1;
    QTest::newRow("scan markers inside an application segment") << startOfImage + segment(0xe1, scan() + scan()) + frameHeader + scan() + endOfImage << 1;
    // In entropy-coded data, 0xFF 0x00 is a stuffed byte, restart markers
    // and fill bytes go with the data: only the next other marker ends it.
    QTest::newRow("stuffed bytes, restarts and fill bytes in the data")
        << head + scan(QByteArray("\xff\x00\x12\xff\xd0\x34\xff\xff\xff\x00\xff\xd7", 12)) + scan() + endOfImage << 2;
    QTest::newRow("fill bytes before a scan marker") << head + scan() + "\xff\xff\xff" + scan() + endOfImage << 2;
    QTest::newRow("garbage between segments") << head + "garbage" + scan() + "more" + scan() + endOfImage << 2;
    QTest::newRow("a restart marker between scans") << head + scan() + marker(0xd3) + scan() + endOfImage << 2;
    // libjpeg stops at the end of image, and at a second start of image.
    QTest::newRow("scans after the end of image") << head + scan() + endOfImage + scan() + scan() << 1;
    QTest::newRow("a second start of image") << head + scan() + startOfImage + scan() + endOfImage << 1;
    QTest::newRow("no end of image") << head + scan() + scan() << 2;
    QTest::newRow("cut in a length") << head + scan() + "\xff\xda\x00" << 2;
    QTest::newRow("a length of less than two") << head + scan() + "\xff\xc4\x00\x01" + scan() + endOfImage << 1;
    QTest::newRow("a segment longer than the file") << head + segment(0xfe, "x").replace(3, 1, "\xff") + scan() << 0;
}

void PictureStructureTest::jpegScans()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, scans);

    QCOMPARE(JpegScans::count(jpeg), scans);
}

void PictureStructureTest::gifFrame_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("decodedPixels");

    // Minimum code size 2: clear 4, end 5, the first entry 6.
    const QSize square(64, 64);
    QTest::newRow("as an encoder writes it") << PictureBytes::gif(square, square, 2, PictureBytes::runCodes(2, 4096)) << true << square << qint64(4096);
    QTest::newRow("eight-bit codes") << PictureBytes::gif(square, square, 8, PictureBytes::runCodes(8, 4096)) << true << square << qint64(4096);
    // A full table: the longest string is 3839 pixels.
    QTest::newRow("a full table") << PictureBytes::gif(QSize(3000, 2500), QSize(3000, 2500), 8, PictureBytes::runCodes(8, 7500000)) << true << QSize(3000, 2500)
                                  << qint64(7500000);
    QTest::newRow("literals and a clear code") << PictureBytes::gif(square, square, 2, {4, 0, 1, 2, 4, 3, 3, 5}) << true << square << qint64(5);
    // A string of the previous string and its first pixel, the next entry.
    QTest::newRow("the entry not yet in the table") << PictureBytes::gif(square, square, 2, {4, 1, 6, 7, 5}) << true << square << qint64(1 + 2 + 3);
    QTest::newRow("nothing after the end code") << PictureBytes::gif(square, square, 2, {4, 0, 5, 0, 0, 0}) << true << square << qint64(1);
    // Runs of 2 to 13 pixels, 9 single ones, then the run of 13 a thousand
    // times more.
    QTest::newRow("data for more than the frame") << PictureBytes::gif(QSize(10, 10), QSize(10, 10), 8, PictureBytes::runCodes(8, 100, 1000)) << true
                                                  << QSize(10, 10) << qint64(100 + 1000 * 13);
    // Past the next entry the table holds whatever it held: each code counts
    // as the most the decoder puts out for one, until a clear code.
    QTest::newRow("a code beyond the next entry") << PictureBytes::gif(square, square, 2, {4, 0, 7, 1, 4, 0, 5}) << true << square
                                                  << qint64(1 + 8192 + 8192 + 1);
    QTest::newRow("a string that begins with an entry") << PictureBytes::gif(square, square, 2, {4, 6, 0, 5}) << true << square << qint64(1 + 8192);
    QTest::newRow("no frame") << QByteArray("GIF89a\x10\x00\x10\x00\x00\x00\x00;", 14) << false << QSize() << qint64(0);
    QTest::newRow("cut in the data") << PictureBytes::gif(square, square, 2, PictureBytes::runCodes(2, 4096)).left(40) << true << square << qint64(351);
    QTest::newRow("a code size above 12") << PictureBytes::gif(square, square, 13, {}) << true << square << qint64(0);

    // Qt's decoder takes the first sub-block of a graphic control or
    // application extension by its length even when that is 0, and the
    // next byte for the length of another: here 44 (a comma), over a frame
    // that a reader by the format's rules would take for the first.
    const QByteArray hidden = PictureBytes::gif(QSize(1, 1), QSize(1, 1), 2, {4, 0, 5}).mid(13, 15);
    QByteArray extension = QByteArray("\x21\xf9\x00", 3) + hidden;
    extension += QByteArray(4 + 44 - extension.size(), '\x01') + '\0';
    QTest::newRow("an empty first block of a graphic control extension")
        << PictureBytes::gif(square, square, 2, PictureBytes::runCodes(2, 4096), extension) << true << square << qint64(4096);
    QByteArray application = QByteArray("\x21\xff\x00", 3) + hidden;
    application += QByteArray(4 + 44 - application.size(), '\x01') + '\0';
    QTest::newRow("an empty first block of an application extension")
        << PictureBytes::gif(square, square, 2, PictureBytes::runCodes(2, 4096), application) << true << square << qint64(4096);
    QTest::newRow("a comment") << PictureBytes::gif(square,
                                                    square,
                                                    2,
                                                    PictureBytes::runCodes(2, 4096),
                                                    QByteArray("\x21\xfe\x03"
                                                               ",;!"
                                                               "\x00",
                                                               7))
                               << true << square << qint64(4096);
}

void PictureStructureTest::gifFrame()
{
    QFETCH(QByteArray, gif);
    QFETCH(bool, valid);
    QFETCH(QSize, size);
    QFETCH(qint64, decodedPixels);

    const GifFrame frame(gif);
    QCOMPARE(frame.isValid(), valid);
    if (valid) {
        QCOMPARE(frame.size(), size);
    }
    QCOMPARE(frame.decodedPixels(), decodedPixels);
}

void PictureStructureTest::gifScreenAsDecoded_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("canvas");

    // What the reader reports before decoding disbelieves this screen; the
    // decoder allocates it.
    QTest::newRow("a large screen, a small frame") << QSize(16383, 16383) << QSize(1, 1) << QSize(16383, 16383);
    QTest::newRow("as large as the frame") << QSize(300, 200) << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("smaller than the frame") << QSize(10, 10) << QSize(300, 200) << QSize(10, 10);
    QTest::newRow("no screen: where the frame ends") << QSize(0, 0) << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("no screen width") << QSize(0, 50) << QSize(300, 200) << QSize(300, 50);
    QTest::newRow("the largest screen") << QSize(65535, 65535) << QSize(1, 1) << QSize(65535, 65535);
}

void PictureStructureTest::gifScreenAsDecoded()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, frame);
    QFETCH(QSize, canvas);

    QCOMPARE(GifFrame(PictureBytes::gif(screen, frame, 2, {4, 0, 5})).canvasSize(), canvas);
}

void PictureStructureTest::iconEntry_data()
{
    QTest::addColumn<QByteArray>("icon");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("png");
    QTest::addColumn<QByteArray>("data");

    const QByteArray png = pngOf(smallPicture());
    const QByteArray bmp = QByteArray(40, '\x01');
    QTest::newRow("a PNG") << PictureBytes::icon(png) << true << true << png;
    QTest::newRow("a PNG in a cursor") << PictureBytes::icon(png, PictureBytes::Cursor) << true << true << png;
    QTest::newRow("a BMP") << PictureBytes::icon(bmp) << true << false << bmp;
    QTest::newRow("more bytes than the entry") << PictureBytes::icon(png, PictureBytes::Icon, QSize(16, 16), png.size()) + "trailing" << true << true << png;
    QTest::newRow("an entry shorter than its data") << PictureBytes::icon(png, PictureBytes::Icon, QSize(16, 16), 20) << true << true << png.left(20);
    QTest::newRow("an entry too short for a signature") << PictureBytes::icon(png, PictureBytes::Icon, QSize(16, 16), 7) << true << false << png.left(7);
    QTest::newRow("an entry past the end of the file")
        << PictureBytes::icon(png, PictureBytes::Icon, QSize(16, 16), png.size() + 1) << false << false << QByteArray();
    QTest::newRow("an entry of 4 GiB") << PictureBytes::icon(png, PictureBytes::Icon, QSize(16, 16), 0xffffffffLL) << false << false << QByteArray();
    QByteArray farOffset = PictureBytes::icon(png);
    farOffset.replace(18, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("an offset past the end of the file") << farOffset << false << false << QByteArray();
    QByteArray noEntries = PictureBytes::icon(png);
    noEntries[4] = '\0';
    QTest::newRow("no entries") << noEntries << false << false << QByteArray();
    QByteArray otherType = PictureBytes::icon(png);
    otherType[2] = '\x03';
    QTest::newRow("neither icon nor cursor") << otherType << false << false << QByteArray();
    QTest::newRow("cut in the directory") << PictureBytes::icon(png).left(21) << false << false << QByteArray();
}

void PictureStructureTest::iconEntry()
{
    QFETCH(QByteArray, icon);
    QFETCH(bool, valid);
    QFETCH(bool, png);
    QFETCH(QByteArray, data);

    const IconEntry entry(icon);
    QCOMPARE(entry.isValid(), valid);
    QCOMPARE(entry.isPng(), png);
    QCOMPARE(entry.data(), data);
}

void PictureStructureTest::pngWithoutUnboundedChunks_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QByteArray>("expected");
    // Whether the test may decode @p png itself, to see that it shows what
    // is left of it.
    QTest::addColumn<bool>("harmless");

    const QByteArray png = pngOf(smallPicture());
    const auto with = [&png](const QByteArray &chunks) {
        return PictureBytes::withPngChunkBeforeData(png, chunks);
    };
    QTest::newRow("no text") << png << png << true;
    // Plain text takes no more than the file does.
    QTest::newRow("plain text") << with(plainText) << with(plainText) << true;
    QTest::newRow("compressed text") << with(compressedText) << png << true;
    QTest::newRow("international text") << with(internationalText) << png << true;
    QTest::newRow("every kind of text") << with(plainText + compressedText + internationalText + plainText) << png << true;
    QTest::newRow("text after the picture") << png.left(png.size() - 12) + compressedText + png.right(12) << png << true;
    // A chunk whose data run past the end goes with the rest of the file:
    // libpng would allocate and clear what its length claims.
    const QByteArray beforeEnd = png.left(png.size() - 12);
    QTest::newRow("a text chunk at the end that claims 2 GiB") << beforeEnd + QByteArray("\x7f\xff\xff\x00tEXtabc", 11) << beforeEnd << false;
    QTest::newRow("a palette chunk cut short") << beforeEnd + PictureBytes::pngChunk("sPLT", QByteArray(40, 'p')).left(30) << beforeEnd << true;
    // What libpng reads no further than the end stays as it is: picture
    // data cut short, which still tell the size, a chunk without its CRC.
    const QByteArray withText = with(compressedText);
    QTest::newRow("cut short in the picture's data") << png.left(png.size() - 20) << png.left(png.size() - 20) << true;
    QTest::newRow("cut short in the picture's data, with compressed text") << withText.left(withText.size() - 20) << png.left(png.size() - 20) << true;
    QTest::newRow("the end without its CRC") << png.left(png.size() - 4) << png.left(png.size() - 4) << true;
    QTest::newRow("a chunk header cut short") << beforeEnd + QByteArray("\x00\x00\x00", 3) << beforeEnd + QByteArray("\x00\x00\x00", 3) << true;
    QTest::newRow("a length beyond 2^31") << beforeEnd + QByteArray("\xff\xff\xff\xfftEXt", 8) << beforeEnd + QByteArray("\xff\xff\xff\xfftEXt", 8) << true;
    QTest::newRow("bytes after the end") << with(compressedText) + "trailing" << png + "trailing" << true;
    QTest::newRow("no PNG") << QByteArray("GIF89a") + compressedText << QByteArray("GIF89a") + compressedText << true;
}

void PictureStructureTest::pngWithoutUnboundedChunks()
{
    QFETCH(QByteArray, png);
    QFETCH(QByteArray, expected);
    QFETCH(bool, harmless);

    const QByteArray kept = PngChunks::withoutUnboundedChunks(png);
    QCOMPARE(kept, expected);
    if (harmless) {
        QCOMPARE(QImage::fromData(kept, "PNG"), QImage::fromData(png, "PNG"));
    }
}

QTEST_GUILESS_MAIN(PictureStructureTest)

#include "picturestructuretest.moc"
