/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "picturebytes.h"

#include <QtEndian>

#include <array>

namespace
{
QByteArray littleEndian16(quint16 value)
{
    // The array needs its full size beforehand, since the conversion writes through the bare
    // pointer. A larger int from a caller keeps only its low 16 bits.
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The CRC-32 of PNG (and zlib): polynomial 0xEDB88320, reflected.
quint32 crc32(const QByteArray &data)
{
    // Built once, at the first call: each entry is the effect of eight single-bit steps on one
    // byte value, so the loop below takes a whole byte at a time.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = value & 1 ? 0xedb88320u ^ (value >> 1) : value >> 1;
            }
            entries[i] = value;
        }
        return entries;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc = table[(crc ^ uchar(byte)) & 0xff] ^ (crc >> 8);
    }
    // Inverting at the start and the end makes the CRC of empty data 0.
    return crc ^ 0xffffffffu;
}

// Packs LZW codes least significant bit first, at the width a decoder reads
// each: one more bit than the minimum code size after a clear code, one
// more whenever the next entry of the table needs it, up to 12.
QByteArray packCodes(int codeSize, const QList<int> &codes)
{
    // With code size 2, the clear code is 4, the end code 5, the first free entry 6 and the
    // starting width 3 bits. Codes 4, 0, 5 then pack to the bytes 0x44 0x01.
    const int clearCode = 1 << codeSize;
    int width = codeSize + 1;
    int nextCode = clearCode + 2;
    bool first = true;
    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    for (const int code : codes) {
        // At most 7 bits are left over from before, so with 12 new ones the 32 bits suffice. A
        // code must fit the current width, or it would run into the next one.
        bits |= quint32(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            packed.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
        // The width changes only after the code is written, as a decoder learns of the change from
        // that code.
        if (code == clearCode) {
            width = codeSize + 1;
            nextCode = clearCode + 2;
            first = true;
        } else if (first) {
            // The first code after a clear has no predecessor to extend, so it adds no entry.
            first = false;
        } else if (nextCode < 4096) {
            // With code size 2, the third code after a clear brings nextCode to 8, so the fourth
            // is written with 4 bits. At 4096 the table is full and the width stays at 12 until
            // the next clear code.
            ++nextCode;
            if (nextCode == (1 << width) && width < 12) {
                ++width;
            }
        }
    }
    if (bitCount > 0) {
        packed.append(char(bits & 0xff));
    }
    return packed;
}

QByteArray subBlocks(const QByteArray &data)
{
    QByteArray blocks;
    // A length byte holds at most 255, so 300 bytes become blocks of 255 and 45. The zero byte
    // that ends the series is written even for empty data.
    for (int offset = 0; offset < data.size(); offset += 255) {
        const QByteArray block = data.mid(offset, 255);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    blocks.append('\0');
    return blocks;
}
}

QByteArray PictureBytes::icon(const QByteArray &picture, IconType type, const QSize &directorySize, qint64 claimedBytes)
{
    // The file header and its single entry, and thus also the offset at which the picture starts.
    const int headerSize = 6 + 16;
    QByteArray icon = littleEndian16(0) + littleEndian16(type) + littleEndian16(1);
    icon.append(char(directorySize.width() & 0xff));
    icon.append(char(directorySize.height() & 0xff));
    icon.append(2, '\0'); // colours, reserved
    icon.append(littleEndian16(1) + littleEndian16(32)); // planes, bits a pixel
    icon.append(littleEndian32(quint32(claimedBytes < 0 ? picture.size() : claimedBytes)));
    icon.append(littleEndian32(headerSize));
    return icon + picture;
}

QByteArray PictureBytes::gif(const QSize &screen, const QSize &frame, int codeSize, const QList<int> &codes, const QByteArray &extensions)
{
    QByteArray gif("GIF89a");
    gif.append(littleEndian16(screen.width()) + littleEndian16(screen.height()));
    gif.append(3, '\0'); // no colour map, background, aspect
    gif.append(extensions);
    gif.append(',');
    gif.append(littleEndian16(0) + littleEndian16(0) + littleEndian16(frame.width()) + littleEndian16(frame.height()));
    gif.append('\0'); // no colour map, not interlaced
    gif.append(char(codeSize));
    gif.append(subBlocks(packCodes(codeSize, codes)));
    gif.append(';');
    return gif;
}

QList<int> PictureBytes::runCodes(int codeSize, qint64 pixels, int repeats)
{
    const int clearCode = 1 << codeSize;
    // The first pixel is sent by itself, so at least one is encoded even if pixels is 0.
    QList<int> codes{clearCode, 0};
    qint64 left = pixels - 1;
    // Code clearCode + 2 + i stands for a run of i + 2 pixels.
    int nextCode = clearCode + 2;
    int longest = 0;
    while (left > 0) {
        // Each code names the entry that the decoder is just about to make, one pixel longer than
        // the last. With code size 2, ten pixels give 4, 0, 6, 7, 8, 5, that is runs of 1, 2, 3
        // and 4.
        const int run = nextCode - clearCode;
        if (nextCode < 4096 && left >= run) {
            codes.append(nextCode);
            longest = nextCode;
            left -= run;
            ++nextCode;
        } else {
            // Once a run is longer than what is left, or the table is full, the rest goes out
            // pixel by pixel.
            codes.append(0);
            --left;
            nextCode = qMin(nextCode + 1, 4096);
        }
    }
    for (int i = 0; i < repeats; ++i) {
        // For fewer than three pixels no run was sent, and the single pixel is repeated instead.
        codes.append(longest ? longest : 0);
    }
    codes.append(clearCode + 1);
    return codes;
}

QByteArray PictureBytes::pngChunk(const QByteArray &type, const QByteArray &data)
{
    // The length counts the data alone, while the CRC covers type and data but not the length. The
    // type must be four bytes.
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(crc32(type + data));
}

QByteArray PictureBytes::withPngChunkBeforeData(const QByteArray &png, const QByteArray &chunk)
{
    // The length of the chunk stands before its type.
    const int data = png.indexOf("IDAT") - 4;
    // The first "IDAT" in the file must be a chunk's type for the cut to fall between two chunks.
    return png.left(data) + chunk + png.mid(data);
}
