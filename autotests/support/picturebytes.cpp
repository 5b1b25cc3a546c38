/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "picturebytes.h"

#include <QtEndian>

namespace
{
QByteArray littleEndian16(quint16 value)
{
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
}

QByteArray PictureBytes::icon(const QByteArray &picture, IconType type, const QSize &directorySize, qint64 claimedBytes)
{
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
