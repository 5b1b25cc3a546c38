/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pngchunks.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>

namespace
{
const char signature[] = "\x89PNG\r\n\x1a\n";
const int signatureSize = sizeof(signature) - 1;
// Length and type before the data, the CRC after it.
const int chunkHeader = 8;
const int chunkOverhead = chunkHeader + 4;
// libpng's bound on a chunk's length.
const quint32 maximumLength = 0x7fffffff;

constexpr quint32 typeCode(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

const quint32 endType = typeCode("IEND");
const quint32 dataType = typeCode("IDAT");
const quint32 textType = typeCode("tEXt");
const quint32 compressedTextType = typeCode("zTXt");
const quint32 internationalTextType = typeCode("iTXt");

struct Chunk {
    qsizetype begin;
    qsizetype end;
    quint32 type;
};

struct Walk {
    QList<Chunk> chunks;
    // Where the complete chunks end.
    qsizetype end;
    // Whether a chunk other than "IDAT" follows whose data run past the end
    // of the file.
    bool cutShort;
};

// The complete chunks of @p png up to and with "IEND". A chunk that lacks
// only its CRC is no chunk cut short: libpng has read its data by then, and
// Qt reads an "IEND" without its CRC. Nor is "IDAT", which libpng reads a
// few kilobytes at a time, so that a file cut short in its picture data
// still tells its size.
Walk walkChunks(const QByteArray &png)
{
    Walk walk{{}, signatureSize, false};
    while (png.size() - walk.end >= chunkHeader) {
        const qsizetype left = png.size() - walk.end;
        const quint32 length = qFromBigEndian<quint32>(png.constData() + walk.end);
        if (length > maximumLength) {
            break;
        }
        if (left - chunkHeader < qsizetype(length)) {
            walk.cutShort = qFromBigEndian<quint32>(png.constData() + walk.end + 4) != dataType;
            break;
        }
        if (left - chunkOverhead < qsizetype(length)) {
            break;
        }
        const Chunk chunk{walk.end, walk.end + chunkOverhead + qsizetype(length), qFromBigEndian<quint32>(png.constData() + walk.end + 4)};
        walk.chunks.append(chunk);
        walk.end = chunk.end;
        if (chunk.type == endType) {
            break;
        }
    }
    return walk;
}

bool isText(quint32 type)
{
    return type == textType || type == compressedTextType || type == internationalTextType;
}

// An international text may be stored plain, but is taken as compressed:
// telling which needs its keyword, and no picture needs either.
bool isInflated(quint32 type)
{
    return type == compressedTextType || type == internationalTextType;
}
}

QByteArray PngChunks::withoutUnboundedChunks(const QByteArray &png)
{
    if (!png.startsWith(QByteArray::fromRawData(signature, signatureSize))) {
        return png;
    }
    const Walk walk = walkChunks(png);
    const bool inflated = std::any_of(walk.chunks.cbegin(), walk.chunks.cend(), [](const Chunk &chunk) {
        return isInflated(chunk.type);
    });
    if (!inflated && !walk.cutShort) {
        return png;
    }
    QByteArray kept = png.left(signatureSize);
    for (const Chunk &chunk : walk.chunks) {
        if (!inflated || !isText(chunk.type)) {
            kept.append(png.constData() + chunk.begin, int(chunk.end - chunk.begin));
        }
    }
    // A chunk cut short goes with the rest of the file; what follows "IEND"
    // libpng never reads.
    if (!walk.cutShort) {
        kept.append(png.constData() + walk.end, int(png.size() - walk.end));
    }
    return kept;
}
