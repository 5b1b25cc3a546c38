/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_CROPDRIVER_H
#define KELMOUSERSQT_CROPDRIVER_H

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class IconSelectWidget;

/// One thing that happens to the crop widget.
struct CropEvent {
    enum Kind {
        SetPicture, ///< a new picture of @c size (empty: a null one), @c value picks the format
        ResizeWidget, ///< the widget becomes @c size
        Press, ///< a press of a button (@c value picks which) at @c point
        Move, ///< the pointer moves to @c point, with the button down or not
        Release, ///< the button goes up at @c point
        RotateClockwise,
        RotateCounterClockwise,
        HorizontalMirror,
        VerticalMirror,
        SelectAll,
        Paint, ///< the widget paints itself
    };

    Kind kind = Paint;
    QSize size;
    QPoint point;
    int value = 0;

    QString toString() const;
};

/**
 * Puts the crop widget, as the icon dialog holds it (a child of a shown
 * window), through events and checks after each one what must hold
 * whatever the events were:
 *
 * - the selection lies inside the picture's rectangle whenever it fits
 *   there, unless the widget was resized during the drag still going on
 *   (the selection then keeps its place until the drag ends);
 * - its sides are at least 41 pixels whenever that rectangle is at least
 *   41 pixels wide and high, with the same exception;
 * - a step of a drag from a corner handle leaves a square;
 * - selectedPixmap() lies within the picture, and is null exactly when
 *   there is no picture or it is drawn with no area (with the same
 *   exception: a selection kept off the picture may give a null crop).
 */
class CropDriver
{
public:
    CropDriver();
    ~CropDriver();

    IconSelectWidget *widget() const;

    /// A point on handle @p handle (0 to 7) of the current selection,
    /// @p dx and @p dy from the handle's top-left pixel.
    QPoint handlePoint(int handle, int dx, int dy) const;

    /// Applies @p event, then checks; returns what broke, or an empty string.
    QString apply(const CropEvent &event);

    /// The widget's geometry and the driver's state, for a failure message.
    QString state() const;

private:
    // Whether a press at @p pos starts a drag, and with which handle.
    bool landsOnHandleOrSelection(const QPoint &pos);
    QString check(const CropEvent &event, const QRect &before) const;

    QWidget m_window;
    IconSelectWidget *m_widget;
    QSize m_pictureSize;
    bool m_buttonDown = false;
    bool m_dragging = false;
    // The handle of the drag, or -1 for a move of the whole selection.
    int m_handle = -1;
    // The widget was resized during the drag in progress: the selection
    // keeps its place until the drag ends.
    bool m_stale = false;
};

#endif
