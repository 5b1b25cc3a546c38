/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "avatar.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace Avatar
{
namespace
{
// Draws square pixmaps that show a disc: either a picture cropped to a circle or a plain disc with
// an initial. Both start from a transparent square and use the same circle path, so they have the
// same outline at the same edge.
QPixmap transparentSquare(int edge)
{
    QPixmap square(edge, edge);
    // A new QPixmap holds undefined pixels; without the fill they would show in the corners around
    // the disc.
    square.fill(Qt::transparent);
    return square;
}

QPainterPath circle(int edge)
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, edge, edge));
    return path;
}
}

QPixmap rounded(const QPixmap &picture, int edge)
{
    if (picture.isNull()) {
        return QPixmap();
    }
    const QPixmap scaled = picture.scaled(edge, edge, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap result = transparentSquare(edge);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(circle(edge));
    // The longer side overhangs equally at both ends: 200 by 100 at edge 96 scales to 192 by 96
    // and is drawn at x = -48, y = 0.
    painter.drawPixmap((edge - scaled.width()) / 2, (edge - scaled.height()) / 2, scaled);
    return result;
}

QPixmap placeholder(const QString &name, int edge)
{
    QPixmap result = transparentSquare(edge);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // One colour per name, so that two accounts side by side differ.
    painter.fillPath(circle(edge), QColor::fromHsv(int(qHash(name) % 360), 120, 200));
    QFont font = painter.font();
    font.setPixelSize(edge / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // An empty name leaves the disc without a letter.
    painter.drawText(QRect(0, 0, edge, edge), Qt::AlignCenter, name.left(1).toUpper());
    return result;
}
}
