/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlines.h"

#include <cstring>

QList<PamLine> pamLines(const QByteArray &content, int bufferSize)
{
    QList<PamLine> lines;
    int number = 1;
    int start = 0;
    while (start < content.size()) {
        int end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        if (bufferSize > 0 && end - start > bufferSize - 1) {
            end = start + bufferSize - 1;
        }
        PamLine line;
        line.bytes = content.mid(start, end - start);
        line.number = number;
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
    return bytes.left(int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

QByteArray pamToLower(const QByteArray &bytes)
{
    QByteArray lower = bytes;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}
