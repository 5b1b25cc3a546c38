/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// What the picture reader reads off a file's own structure before anything
// is decoded: the scans of a JPEG as libjpeg finds them, and the picture
// inside an icon. Each reading must find what the decoder will find, or a
// file could show it one thing and the decoder another.

#include "iconentry.h"
#include "jpegscans.h"
#include "picturebytes.h"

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
}

class PictureStructureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jpegScans_data();
    void jpegScans();
    void iconEntry_data();
    void iconEntry();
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

QTEST_GUILESS_MAIN(PictureStructureTest)

#include "picturestructuretest.moc"
