/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_QTCOMPAT_P_H
#define KELMOUSERSQT_QTCOMPAT_P_H

// The calls that Qt 5 and Qt 6 spell differently, each in one place, so
// that the rest of the library reads the same for both.

#include <QMouseEvent>
#include <QPoint>

namespace QtCompat
{
/// The position of @p event in its widget, rounded to whole pixels alike
/// with Qt 5 and Qt 6 (Qt 6 deprecates pos() for position()).
inline QPoint eventPosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->localPos().toPoint();
#endif
}
}

#endif
