/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "cropdriver.h"

#include "iconselectwidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

namespace
{
// Drives an IconSelectWidget through picture changes, resizes, mouse events, rotations and
// mirrors, and reports a broken rule as text. apply() notes the old selection, updates the
// driver's own record of picture size and drag, passes the event to the widget, settles the drag
// flags and hands over to check(). The handle squares are worked out here a second time, so that
// the driver knows which handle a press takes hold of. The flags must be settled before check()
// runs, since they decide which rules are waived.
const int handleSize = 12;
// The shortest side check() accepts once the picture's rectangle offers that much in both
// directions.
const int smallestSide = 41;

// CropEvent::value is reduced modulo the length of the table, so any small number picks an entry:
// 5 gives formats[1], and 4 gives buttons[1].
const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8, QImage::Format_RGB16};
const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

QString describe(const QRect &rect)
{
    if (rect.isNull()) {
        return QStringLiteral("null");
    }
    // QRect's right and bottom are the last pixels inside, so a square of side 41 at the origin
    // prints as "(0, 0)-(40, 40) 41x41".
    return QStringLiteral("(%1, %2)-(%3, %4) %5x%6").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom()).arg(rect.width()).arg(rect.height());
}

QString describe(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString describe(const QPoint &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// The handle squares as the widget lays them out: inside the selection,
// flush with its border, in the order in which a press tests them.
QRect handleRect(const QRect &selection, int handle)
{
    // With a selection from 0 to 40 across, the squares cover 0 to 11, 14 to 25 (0 + 20 - 6) and
    // 29 to 40 (40 - 12 + 1).
    const int middleX = selection.left() + selection.width() / 2 - handleSize / 2;
    const int middleY = selection.top() + selection.height() / 2 - handleSize / 2;
    const int right = selection.right() - handleSize + 1;
    const int bottom = selection.bottom() - handleSize + 1;
    // Numbered row by row: 0 to 2 along the top, 3 and 4 at the sides, 5 to 7 along the bottom.
    // isCorner() and the loop over eight handles depend on this order.
    const QPoint corners[] = {
        {selection.left(), selection.top()},
        {middleX, selection.top()},
        {right, selection.top()},
        {selection.left(), middleY},
        {right, middleY},
        {selection.left(), bottom},
        {middleX, bottom},
        {right, bottom},
    };
    return QRect(corners[handle], QSize(handleSize, handleSize));
}

bool isCorner(int handle)
{
    return handle == 0 || handle == 2 || handle == 5 || handle == 7;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    // Delivered synchronously, so the widget has already changed its selection when apply() goes
    // on to check it.
    QApplication::sendEvent(widget, &event);
}
}

QString CropEvent::toString() const
{
    switch (kind) {
    case SetPicture:
        return QStringLiteral("picture %1, format %2").arg(describe(size)).arg(value);
    // The raw value is printed, before apply() reduces it, so that a logged event can be built
    // again as it was.
    case ResizeWidget:
        return QStringLiteral("widget %1").arg(describe(size));
    case Press:
        return QStringLiteral("press %1, button %2").arg(describe(point)).arg(value);
    case Move:
        return QStringLiteral("move %1").arg(describe(point));
    case Release:
        return QStringLiteral("release %1").arg(describe(point));
    case RotateClockwise:
        return QStringLiteral("rotate clockwise");
    case RotateCounterClockwise:
        return QStringLiteral("rotate counterclockwise");
    case HorizontalMirror:
        return QStringLiteral("mirror horizontally");
    case VerticalMirror:
        return QStringLiteral("mirror vertically");
    case SelectAll:
        return QStringLiteral("select all");
    case Paint:
        return QStringLiteral("paint");
    }
    return QString();
}

// The widget is a child of m_window, which deletes it. m_window is declared before m_widget and so
// exists when it is passed as the parent.
CropDriver::CropDriver()
    : m_widget(new IconSelectWidget(&m_window))
{
    m_window.resize(400, 400);
    m_widget->setGeometry(0, 0, 400, 400);
    m_window.show();
}

CropDriver::~CropDriver() = default;

IconSelectWidget *CropDriver::widget() const
{
    return m_widget;
}

QPoint CropDriver::handlePoint(int handle, int dx, int dy) const
{
    // Worked out from the selection of the moment, so a point goes out of date once an event moves
    // it. Offsets from 0 to 11 stay on the handle.
    return handleRect(m_widget->selection(), handle).topLeft() + QPoint(dx, dy);
}

QString CropDriver::apply(const CropEvent &event)
{
    const QRect before = m_widget->selection();
    const Qt::MouseButton button = buttons[qAbs(event.value) % std::size(buttons)];
    switch (event.kind) {
    case CropEvent::SetPicture: {
        QImage picture;
        // An empty size leaves the image null, which takes the picture away and makes
        // m_pictureSize 0x0.
        if (!event.size.isEmpty()) {
            picture = QImage(event.size, formats[qAbs(event.value) % std::size(formats)]);
            picture.fill(Qt::darkCyan);
        }
        m_pictureSize = picture.size();
        m_widget->setImage(picture);
        break;
    }
    case CropEvent::ResizeWidget:
        m_widget->resize(event.size);
        break;
    case CropEvent::Press:
        // Decided from the selection as it is before the widget sees the press. A press elsewhere
        // leaves m_dragging as it was.
        if (landsOnHandleOrSelection(event.point)) {
            m_dragging = true;
        }
        m_buttonDown = true;
        sendMouse(m_widget, QEvent::MouseButtonPress, event.point, button, button);
        break;
    case CropEvent::Move:
        // A mouse move has no button of its own in Qt; only the held buttons tell a drag from
        // hovering.
        sendMouse(m_widget, QEvent::MouseMove, event.point, Qt::NoButton, m_buttonDown ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton);
        break;
    case CropEvent::Release:
        m_buttonDown = false;
        m_dragging = false;
        m_handle = -1;
        sendMouse(m_widget, QEvent::MouseButtonRelease, event.point, button, Qt::NoButton);
        break;
    case CropEvent::RotateClockwise:
        m_widget->rotateClockwise();
        // A quarter turn swaps the sides, 300x200 to 200x300. Mirroring keeps them, so those cases
        // leave the size alone.
        m_pictureSize.transpose();
        break;
    case CropEvent::RotateCounterClockwise:
        m_widget->rotateCounterClockwise();
        m_pictureSize.transpose();
        break;
    case CropEvent::HorizontalMirror:
        m_widget->horizontalMirror();
        break;
    case CropEvent::VerticalMirror:
        m_widget->verticalMirror();
        break;
    case CropEvent::SelectAll:
        m_widget->selectAll();
        break;
    case CropEvent::Paint:
        // Renders the widget into a pixmap right away, without waiting for the event loop. The
        // pixmap itself is not needed.
        m_widget->grab();
        break;
    }

    switch (event.kind) {
    case CropEvent::SetPicture:
    case CropEvent::RotateClockwise:
    case CropEvent::RotateCounterClockwise:
    case CropEvent::HorizontalMirror:
    case CropEvent::VerticalMirror:
        // A new picture starts afresh, and ends a drag over the old one.
        m_dragging = false;
        m_handle = -1;
        m_stale = false;
        break;
    case CropEvent::ResizeWidget:
        // Outside a drag the selection starts afresh.
        m_stale = m_dragging;
        break;
    case CropEvent::Release:
        // The end of the drag starts afresh after a resize during it.
        m_stale = false;
        break;
    default:
        break;
    }
    // Release has cleared m_dragging by now, so the square rule is applied to moves alone.
    return check(event, before);
}

bool CropDriver::landsOnHandleOrSelection(const QPoint &pos)
{
    const QRect selection = m_widget->selection();
    // Handles come before the selection because they lie inside it. Where a small selection makes
    // them overlap, the lowest number wins: at side 20, pixel 8 of the top row belongs to handle
    // 0, although handle 2 starts there.
    for (int handle = 0; handle < 8; ++handle) {
        if (handleRect(selection, handle).contains(pos)) {
            m_handle = handle;
            return true;
        }
    }
    if (selection.contains(pos)) {
        m_handle = -1;
        return true;
    }
    return false;
}

QString CropDriver::check(const CropEvent &event, const QRect &before) const
{
    const QRect selection = m_widget->selection();
    const QRect imageRect = m_widget->imageRect();
    if (!m_stale && !imageRect.isEmpty() && !selection.isValid()) {
        return QStringLiteral("the selection is empty or turned inside out");
    }
    // A selection larger than the rectangle in either direction cannot lie inside it, so the next
    // rule is waived for it.
    const bool fits = selection.width() <= imageRect.width() && selection.height() <= imageRect.height();
    if (!m_stale && !imageRect.isEmpty() && fits && !imageRect.contains(selection)) {
        return QStringLiteral("the selection fits into the picture's rectangle but does not lie inside it");
    }
    // Both sides must reach 41: in a rectangle of 100x40 the selection may be shorter in either
    // direction.
    const bool roomy = imageRect.width() >= smallestSide && imageRect.height() >= smallestSide;
    if (!m_stale && roomy && (selection.width() < smallestSide || selection.height() < smallestSide)) {
        return QStringLiteral("a side of the selection is shorter than %1 pixels in a picture's rectangle that has room for more").arg(smallestSide);
    }
    // Not waived by m_stale, so a corner drag must give a square even after a resize. A move of
    // the whole selection has handle -1, which is no corner.
    if (event.kind == CropEvent::Move && m_dragging && isCorner(m_handle) && selection.width() != selection.height()) {
        return QStringLiteral("a drag from corner handle %1 left %2 (from %3), not a square").arg(m_handle).arg(describe(selection), describe(before));
    }

    const QPixmap crop = m_widget->selectedPixmap();
    // Either there is no picture, or the widget leaves it no area to be drawn in; both call for a
    // null crop.
    const bool nothingDrawn = m_pictureSize.isEmpty() || imageRect.isEmpty();
    if (nothingDrawn && !crop.isNull()) {
        return QStringLiteral("selectedPixmap() is %1 with no picture drawn").arg(describe(crop.size()));
    }
    if (!nothingDrawn && !m_stale && crop.isNull()) {
        return QStringLiteral("selectedPixmap() is null for a picture drawn in %1").arg(describe(imageRect));
    }
    // Compares sizes in the picture's own pixels, which is why m_pictureSize has to follow each
    // rotation.
    if (!crop.isNull() && (crop.width() > m_pictureSize.width() || crop.height() > m_pictureSize.height())) {
        return QStringLiteral("selectedPixmap() is %1, larger than the picture").arg(describe(crop.size()));
    }
    return QString();
}

QString CropDriver::state() const
{
    QString text = QStringLiteral("picture %1, widget %2, picture's rectangle %3, selection %4")
                       .arg(describe(m_pictureSize), describe(m_widget->size()), describe(m_widget->imageRect()), describe(m_widget->selection()));
    if (m_dragging) {
        text += m_handle < 0 ? QStringLiteral(", moving") : QStringLiteral(", dragging handle %1").arg(m_handle);
    }
    if (m_stale) {
        text += QStringLiteral(", resized during the drag");
    }
    return text;
}
