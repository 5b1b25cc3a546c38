/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlines.h"

#include <algorithm>
#include <cstring>

// Splits a configuration file's bytes into the lines a C reading loop would see, and offers the
// byte-level helpers for working on them. A line's bytes can be cut at the first NUL and
// lower-cased over ASCII only, either as an owned array or as a view backed by the caller's
// storage. Names travel to text and back through a pair of functions: decoding leans on a strict
// UTF-8 check and turns each byte that fails it into a lone surrogate, which encoding turns back
// into that byte. No state is kept between calls.
QList<PamLine> pamLines(const QByteArray &content, int bufferSize)
{
    QList<PamLine> lines;
    int number = 1;
    int start = 0;
    while (start < content.size()) {
        // The end is one past the newline, so the newline stays in the line; without one, the rest
        // of the content is the last line.
        int end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        if (bufferSize > 0 && end - start > bufferSize - 1) {
            end = start + bufferSize - 1;
        }
        PamLine line;
        line.bytes = content.mid(start, end - start);
        line.number = number;
        // Only a piece that holds the newline moves the number on. With a bufferSize of 4,
        // "abcdef\n" gives "abc", "def" and "\n", all with number 1.
        if (line.bytes.endsWith('\n')) {
            ++number;
        }
        lines.append(line);
        start = end;
    }
    return lines;
}

QByteArray pamCString(const QByteArray &bytes)
{
    // The search is bounded by the size, so bytes without a NUL come back whole.
    return bytes.left(int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

QByteArray pamToLower(const QByteArray &bytes)
{
    // Most columns are lower-case already: those stay as they are, also
    // where they share a buffer.
    if (std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })) {
        return bytes;
    }
    QByteArray lower(bytes.constData(), bytes.size());
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

namespace
{
// The length of the UTF-8 character at @p i, or 0 where there is none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
int utf8Length(const unsigned char *p, int size, int i, uint &code)
{
    const unsigned char lead = p[i];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    uint minimum = 0;
    // 0xC0 and 0xC1 could only lead overlong forms, and 0x80 to 0xBF are continuation bytes; these
    // fall through to 0, as does anything above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size) {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (p[i + k] & 0x3F);
    }
    // The lead byte alone does not rule out E0 80 80 (code 0, below 0x800), ED A0 80 (U+D800) or
    // F4 90 80 80 (U+110000).
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}
}

QString pamDecodedName(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int size = bytes.size();
    for (int i = 0; i < size;) {
        uint code = 0;
        const int length = utf8Length(p, size, i, code);
        if (length == 0) {
            // Only bytes from 0x80 up get here, so the result lies in U+DC80 to U+DCFF. One byte
            // is consumed and the next is tried afresh: C3 41 becomes U+DCC3 and "A".
            text += QChar(ushort(0xDC00 + p[i]));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(ushort(code));
        }
        i += length;
    }
    return text;
}

QByteArray pamEncodedName(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x80) {
            bytes += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // Pairs must be taken before lone surrogates: U+1F480 is D83D DC80, and its second
            // half alone would be written as the byte 0x80.
            bytes += QString(text.mid(i, 2)).toUtf8();
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += char(c - 0xDC00);
        } else {
            bytes += QString(QChar(c)).toUtf8();
        }
    }
    return bytes;
}

// The result points either into the caller's bytes or into the storage, so it must not outlive
// them, and the next call that writes to the same storage overwrites it.
PamBytes pamToLower(const PamBytes &bytes, QByteArray &storage)
{
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (std::none_of(begin, end, [](char c) {
            return c >= 'A' && c <= 'Z';
        })) {
        return bytes;
    }
    // Into the storage as it is: its room is kept from one line to the next.
    storage.resize(bytes.size());
    std::transform(begin, end, storage.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    });
    return PamBytes(storage.constData(), int(storage.size()));
}
