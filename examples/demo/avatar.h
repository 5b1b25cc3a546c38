/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_AVATAR_H
#define KELMOUSERSDEMO_AVATAR_H

#include <QPixmap>
#include <QString>

/**
 * Account pictures as a tool shows them: round, of one size, whatever the
 * shape of the picture chosen.
 */
namespace Avatar
{
/// The edge of the square an avatar fills, in device-independent pixels.
constexpr int size = 96;

/**
 * @return @p picture scaled to cover a @p edge square, centred, inside a
 *         circle, transparent outside it; a null pixmap for a null picture
 */
QPixmap rounded(const QPixmap &picture, int edge = size);

/// @return a coloured disc with the first letter of @p name, for no picture
QPixmap placeholder(const QString &name, int edge = size);
}

#endif
