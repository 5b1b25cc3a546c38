/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "iconentry.h"

#include <QtEndian>

namespace
{
// The header: reserved (0), type (1 for icons, 2 for cursors), count; then
// the entries of 16 bytes, each with the size and offset of its data at 8
// and 12.
const int headerSize = 6;
const int entrySize = 16;
const char pngSignature[] = "\x89PNG\r\n\x1a\n";
const int pngSignatureSize = sizeof(pngSignature) - 1;

quint16 word(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

quint32 doubleWord(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}
}

IconEntry::IconEntry(const QByteArray &icon)
{
    if (icon.size() < headerSize + entrySize) {
        return;
    }
    const quint16 type = word(icon, 2);
    if (word(icon, 0) != 0 || (type != 1 && type != 2) || word(icon, 4) == 0) {
        return;
    }
    const quint32 size = doubleWord(icon, headerSize + 8);
    const quint32 offset = doubleWord(icon, headerSize + 12);
    if (offset > quint32(icon.size()) || size > quint32(icon.size()) - offset) {
        return;
    }
    m_data = icon.mid(int(offset), int(size));
    m_valid = true;
}

bool IconEntry::isValid() const
{
    return m_valid;
}

bool IconEntry::isPng() const
{
    return m_data.startsWith(QByteArray::fromRawData(pngSignature, pngSignatureSize));
}

const QByteArray &IconEntry::data() const
{
    return m_data;
}
