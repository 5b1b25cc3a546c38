/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "jpegscans.h"

#include <QByteArray>

namespace
{
const uchar markerPrefix = 0xff;
const uchar startOfImage = 0xd8;
const uchar endOfImage = 0xd9;
const uchar startOfScan = 0xda;
const uchar temporaryUse = 0x01;

uchar byteAt(const QByteArray &data, qsizetype position)
{
    return uchar(data.at(position));
}

bool isRestart(uchar code)
{
    return code >= 0xd0 && code <= 0xd7;
}

// The code of the next marker from @p position on, with @p position moved
// past it; 0 at the end of the data, which no marker has. Whatever stands
// before the marker is passed over, as libjpeg passes over the data of a
// scan and over garbage between segments.
uchar nextMarker(const QByteArray &data, qsizetype &position)
{
    while (position < data.size()) {
        const qsizetype prefix = data.indexOf(char(markerPrefix), position);
        if (prefix < 0) {
            break;
        }
        position = prefix + 1;
        // Any number of 0xFF may stand before the code.
        while (position < data.size() && byteAt(data, position) == markerPrefix) {
            ++position;
        }
        if (position < data.size()) {
            const uchar code = byteAt(data, position++);
            // 0xFF 0x00 is a 0xFF of the entropy-coded data.
            if (code != 0) {
                return code;
            }
        }
    }
    position = data.size();
    return 0;
}
}

int JpegScans::count(const QByteArray &data)
{
    if (data.size() < 2 || byteAt(data, 0) != markerPrefix || byteAt(data, 1) != startOfImage) {
        return 0;
    }
    int scans = 0;
    qsizetype position = 2;
    while (true) {
        const uchar code = nextMarker(data, position);
        // A second start of image is an error to libjpeg: decoding ends.
        if (code == 0 || code == endOfImage || code == startOfImage) {
            return scans;
        }
        // Markers without a segment; a restart marker between scans is
        // passed over as well.
        if (isRestart(code) || code == temporaryUse) {
            continue;
        }
        if (code == startOfScan) {
            ++scans;
        }
        if (position + 2 > data.size()) {
            return scans;
        }
        // The length counts its own two bytes; a shorter one is an error.
        const int length = (byteAt(data, position) << 8) | byteAt(data, position + 1);
        if (length < 2) {
            return scans;
        }
        position += length;
    }
}
