/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "iconselectwidget.h"
#include "picturereader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
// Handle indices, in the order in which presses and hovers test them.
enum Handle {
    TopLeftHandle = 0,
    TopHandle,
    TopRightHandle,
    LeftHandle,
    RightHandle,
    BottomLeftHandle,
    BottomHandle,
    BottomRightHandle,
    HandleCount,
};

const int noHandle = -1;
const int handleSize = 12;
// Between opposite edges of the selection, so that a handle drag leaves a
// side of at least 41 pixels.
const int minimumDistance = 40;

const QHash<int, Qt::CursorShape> handleCursors = {
    {TopLeftHandle, Qt::SizeFDiagCursor},
    {TopHandle, Qt::SizeVerCursor},
    {TopRightHandle, Qt::SizeBDiagCursor},
    {LeftHandle, Qt::SizeHorCursor},
    {RightHandle, Qt::SizeHorCursor},
    {BottomLeftHandle, Qt::SizeBDiagCursor},
    {BottomHandle, Qt::SizeVerCursor},
    {BottomRightHandle, Qt::SizeFDiagCursor},
};

// Limits @p value to at most @p upper first and to at least @p lower then,
// so that the lower bound wins when the two cross (unlike std::clamp, whose
// result is undefined then).
int bounded(int lower, int value, int upper)
{
    return std::max(lower, std::min(value, upper));
}

QHash<int, QRect> handlesAround(const QRect &selection)
{
    const int centreX = selection.left() + selection.width() / 2;
    const int centreY = selection.top() + selection.height() / 2;
    const int left = selection.left();
    const int top = selection.top();
    const int right = selection.right() - handleSize + 1;
    const int bottom = selection.bottom() - handleSize + 1;
    const int middleX = centreX - handleSize / 2;
    const int middleY = centreY - handleSize / 2;
    const QSize size(handleSize, handleSize);
    return {
        {TopLeftHandle, QRect(QPoint(left, top), size)},
        {TopHandle, QRect(QPoint(middleX, top), size)},
        {TopRightHandle, QRect(QPoint(right, top), size)},
        {LeftHandle, QRect(QPoint(left, middleY), size)},
        {RightHandle, QRect(QPoint(right, middleY), size)},
        {BottomLeftHandle, QRect(QPoint(left, bottom), size)},
        {BottomHandle, QRect(QPoint(middleX, bottom), size)},
        {BottomRightHandle, QRect(QPoint(right, bottom), size)},
    };
}

QRect withAxesSwapped(const QRect &rect)
{
    return QRect(rect.topLeft().transposed(), rect.bottomRight().transposed());
}

bool isCornerHandle(int handle)
{
    return handle == TopLeftHandle || handle == TopRightHandle || handle == BottomLeftHandle || handle == BottomRightHandle;
}
}

IconSelectWidget::IconSelectWidget(QWidget *parent)
    : QWidget(parent)
    , m_pressed(false)
    , m_moving(false)
    , m_activeHandle(noHandle)
    , m_resizedDuringDrag(false)
{
    // Moves without a button arrive too, for the cursor over the handles.
    setAttribute(Qt::WA_MouseTracking);
    updateLayout();
}

IconSelectWidget::~IconSelectWidget() = default;

void IconSelectWidget::setImage(const QImage &image)
{
    m_image = PictureReader::accepted(image, "the picture handed in");
    m_scaledImage = QPixmap();
    m_selection = QRect();
    // A drag holds on to the old picture's geometry; carried over, it would
    // keep the null selection above for the rest of the drag, and after it
    // the crop would be empty. The new picture starts afresh instead.
    m_pressed = false;
    m_activeHandle = noHandle;
    m_resizedDuringDrag = false;
    if (m_image.isNull()) {
        // Nothing is drawn now; the handles of the previous picture must not
        // take presses or change the cursor over the empty widget.
        m_imageRect = QRect();
        m_handles.clear();
    }
    updateLayout();
    update();
}

void IconSelectWidget::loadImage(const QString &fileName)
{
    setImage(PictureReader::readFile(fileName));
}

QPixmap IconSelectWidget::selectedPixmap() const
{
    // The scale truncations can put the cut-out one pixel past the
    // picture's right or bottom edge, which QImage::copy() fills with black.
    const QRect area = selectionInImage() & m_image.rect();
    if (area.isEmpty()) {
        // Also for an empty area: QImage::copy() copies the whole picture
        // for a null rectangle.
        return QPixmap();
    }
    return QPixmap::fromImage(m_image.copy(area));
}

QRect IconSelectWidget::imageRect() const
{
    return m_imageRect;
}

QRect IconSelectWidget::selection() const
{
    return m_selection;
}

void IconSelectWidget::rotateClockwise()
{
    setImage(m_image.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
}

void IconSelectWidget::rotateCounterClockwise()
{
    setImage(m_image.transformed(QTransform().rotate(-90), Qt::SmoothTransformation));
}

void IconSelectWidget::horizontalMirror()
{
    setImage(m_image.mirrored(true, false));
}

void IconSelectWidget::verticalMirror()
{
    setImage(m_image.mirrored(false, true));
}

void IconSelectWidget::selectAll()
{
    updateLayout();
    update();
}

void IconSelectWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    const int handle = handleAt(pos);
    if (handle != noHandle) {
        m_pressed = true;
        m_moving = false;
        m_activeHandle = handle;
    } else if (m_selection.contains(pos)) {
        m_pressed = true;
        m_moving = true;
        m_dragOffset = pos - m_selection.topLeft();
    }
}

void IconSelectWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    m_pressed = false;
    m_activeHandle = noHandle;
    unsetCursor();
    // A resize during the drag kept the selection where it was, which can
    // now be off the picture, and the crop empty; the reset that an idle
    // resize makes comes now instead.
    if (m_resizedDuringDrag) {
        m_resizedDuringDrag = false;
        updateLayout();
        update();
    }
}

void IconSelectWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (!m_pressed) {
        updateCursor(pos);
        return;
    }
    if (m_moving) {
        moveSelection(pos);
    } else if (isCornerHandle(m_activeHandle)) {
        resizeFromCorner(pos);
    } else if (!resizeFromEdge(pos)) {
        return;
    }
    updateLayout();
    update();
}

void IconSelectWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::LosslessImageRendering);
    painter.drawPixmap(m_imageRect.topLeft(), scaledImage());

    // Odd-even fill: the area between the picture's border and the circle.
    QPainterPath veil;
    veil.addRect(QRectF(m_imageRect));
    const QRect frame = m_selection.adjusted(1, 1, -1, -1);
    veil.addEllipse(QRectF(frame));
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawPath(veil);

    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.drawEllipse(frame);

    const QBrush handleBrush = palette().brush(QPalette::Highlight);
    for (const QRect &handle : std::as_const(m_handles)) {
        painter.fillRect(handle, handleBrush);
    }
}

void IconSelectWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    m_resizedDuringDrag = m_resizedDuringDrag || m_pressed;
    updateLayout();
}

void IconSelectWidget::updateLayout()
{
    if (m_image.isNull()) {
        return;
    }
    const double scale = std::min(double(width()) / m_image.width(), double(height()) / m_image.height());
    const int drawnWidth = int(m_image.width() * scale);
    const int drawnHeight = int(m_image.height() * scale);
    m_imageRect = QRect((width() - drawnWidth) / 2, (height() - drawnHeight) / 2, drawnWidth, drawnHeight);

    if (!m_pressed) {
        if (drawnWidth < drawnHeight) {
            m_selection = QRect(m_imageRect.left(), m_imageRect.top() + (drawnHeight - drawnWidth) / 2, drawnWidth, drawnWidth);
        } else {
            m_selection = QRect(m_imageRect.left() + (drawnWidth - drawnHeight) / 2, m_imageRect.top(), drawnHeight, drawnHeight);
        }
    }
    m_handles = handlesAround(m_selection);
}

QRect IconSelectWidget::selectionInImage() const
{
    // A widget of no size, or a picture so thin that a drawn side truncates
    // to nothing, leaves no scale to divide by.
    if (m_image.isNull() || m_imageRect.isEmpty()) {
        return QRect();
    }
    const double scale = std::min(double(m_imageRect.width()) / m_image.width(), double(m_imageRect.height()) / m_image.height());
    // A small picture drawn large can have a selection narrower than one of
    // its pixels; truncated to nothing, the crop would be empty.
    const auto side = [scale](int extent) {
        return extent > 0 ? std::max(1, int(extent / scale)) : 0;
    };
    return QRect(int((m_selection.left() - m_imageRect.left()) / scale),
                 int((m_selection.top() - m_imageRect.top()) / scale),
                 side(m_selection.width()),
                 side(m_selection.height()));
}

int IconSelectWidget::handleAt(const QPoint &pos) const
{
    // By index, so that overlapping handles of a tiny selection always give
    // the same one.
    for (int handle = 0; handle < HandleCount; ++handle) {
        const auto it = m_handles.constFind(handle);
        if (it != m_handles.cend() && it->contains(pos)) {
            return handle;
        }
    }
    return noHandle;
}

void IconSelectWidget::updateCursor(const QPoint &pos)
{
    unsetCursor();
    const int handle = handleAt(pos);
    if (handle != noHandle) {
        setCursor(handleCursors.value(handle, Qt::ArrowCursor));
    } else if (m_selection.contains(pos)) {
        setCursor(Qt::SizeAllCursor);
    }
}

void IconSelectWidget::moveSelection(const QPoint &pos)
{
    const QPoint wanted = pos - m_dragOffset;
    const int left = bounded(m_imageRect.left(), wanted.x(), m_imageRect.right() - m_selection.width() + 1);
    const int top = bounded(m_imageRect.top(), wanted.y(), m_imageRect.bottom() - m_selection.height() + 1);
    m_selection.moveTo(left, top);
}

void IconSelectWidget::resizeFromCorner(const QPoint &pos)
{
    const bool dragsLeft = m_activeHandle == TopLeftHandle || m_activeHandle == BottomLeftHandle;
    const bool dragsTop = m_activeHandle == TopLeftHandle || m_activeHandle == TopRightHandle;
    const QPoint fixed(dragsLeft ? m_selection.right() : m_selection.left(), dragsTop ? m_selection.bottom() : m_selection.top());

    int x = dragsLeft ? bounded(m_imageRect.left(), pos.x(), fixed.x() - minimumDistance) : bounded(fixed.x() + minimumDistance, pos.x(), m_imageRect.right());
    int y = dragsTop ? bounded(m_imageRect.top(), pos.y(), fixed.y() - minimumDistance) : bounded(fixed.y() + minimumDistance, pos.y(), m_imageRect.bottom());

    // Square it by pulling the dragged corner back along the longer side,
    // toward the fixed corner. That is not always the way the handle points:
    // after the widget was resized during the drag, the picture's edge can
    // hold the dragged corner beyond the fixed one.
    const int across = std::abs(x - fixed.x());
    const int down = std::abs(y - fixed.y());
    if (across > down) {
        x += x < fixed.x() ? across - down : down - across;
    } else if (down > across) {
        y += y < fixed.y() ? down - across : across - down;
    }
    m_selection = QRect(QPoint(std::min(x, fixed.x()), std::min(y, fixed.y())), QPoint(std::max(x, fixed.x()), std::max(y, fixed.y())));
}

bool IconSelectWidget::resizeFromEdge(const QPoint &pos)
{
    // A left or right drag is a top or bottom drag with the axes swapped.
    const bool swapAxes = m_activeHandle == LeftHandle || m_activeHandle == RightHandle;
    const bool dragsStart = m_activeHandle == TopHandle || m_activeHandle == LeftHandle;
    const QRect selection = swapAxes ? withAxesSwapped(m_selection) : m_selection;
    const QRect image = swapAxes ? withAxesSwapped(m_imageRect) : m_imageRect;
    const int pointer = swapAxes ? pos.x() : pos.y();

    // Growing would push the side edges apart, which cannot be done evenly
    // once one of them touches the picture's border.
    const bool growing = dragsStart ? pointer < selection.top() : pointer > selection.bottom();
    if (growing && (selection.left() == image.left() || selection.right() == image.right())) {
        return false;
    }

    int top = selection.top();
    int bottom = selection.bottom();
    if (dragsStart) {
        top = bounded(image.top(), pointer, bottom - minimumDistance);
    } else {
        bottom = bounded(top + minimumDistance, pointer, image.bottom());
    }

    // The side edges follow symmetrically, to keep the selection square.
    const int halfChange = ((bottom - top + 1) - selection.width()) / 2;
    int left = selection.left() - halfChange;
    int right = selection.right() + halfChange;

    // Sticking out at a side: shrink evenly until it fits again. Only what
    // this step added counts. A selection can already stick out, where the
    // minimum size wins over a picture drawn thinner than that, or after a
    // resize during the drag; shrunk by all of it, it could lose more than
    // its own size and turn inside out.
    const int before = std::max({0, selection.right() - image.right(), image.left() - selection.left()});
    const int overhang = std::max(right - image.right(), image.left() - left) - before;
    if (overhang > 0) {
        left += overhang;
        right -= overhang;
        if (dragsStart) {
            top += 2 * overhang;
        } else {
            bottom -= 2 * overhang;
        }
    }

    const QRect resized(QPoint(left, top), QPoint(right, bottom));
    m_selection = swapAxes ? withAxesSwapped(resized) : resized;
    return true;
}

const QPixmap &IconSelectWidget::scaledImage()
{
    // In device pixels, so that the picture stays sharp on a high-density
    // screen; a move to a screen of another density rebuilds it.
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = m_imageRect.size() * ratio;
    if (m_scaledImage.size() != deviceSize) {
        m_scaledImage = QPixmap::fromImage(m_image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledImage.setDevicePixelRatio(ratio);
    }
    return m_scaledImage;
}
