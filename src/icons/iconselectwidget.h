/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ICONSELECTWIDGET_H
#define KELMOUSERSQT_ICONSELECTWIDGET_H

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

/**
 * The picture area of UserIconDialog: shows one picture fitted into the
 * widget and centred, and lets the user mark a square of it, previewed as a
 * circle, by dragging the square or one of its eight handles.
 *
 * Every new picture, rotation and mirroring ends any drag and starts again
 * from the largest centred square. A resize of the widget starts again from
 * it too: at once outside a drag, at the drag's end during one. The crop is
 * cut from the picture at its own resolution.
 *
 * Internal to the library: only the dialog creates it, as its child.
 */
class IconSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit IconSelectWidget(QWidget *parent);
    ~IconSelectWidget() override;

    /**
     * Makes @p image the picture and selects its largest centred square.
     * A null image leaves the widget empty, and so does one above the bound
     * of PictureReader.
     */
    void setImage(const QImage &image);

    /**
     * Reads @p fileName (format guessed from the content) as setImage()
     * would take it, upright as its EXIF orientation says. An unreadable
     * file leaves the widget empty, and so do a picture above the bound of
     * PictureReader and anything but a regular file.
     */
    void loadImage(const QString &fileName);

    /**
     * @return the marked square cut out of the picture at the picture's own
     *         resolution, limited to the picture; a null pixmap when there is
     *         no picture or it is drawn with no area
     */
    QPixmap selectedPixmap() const;

    /**
     * @return where the picture is drawn, in widget coordinates
     */
    QRect imageRect() const;

    /**
     * @return the marked square, in widget coordinates
     */
    QRect selection() const;

public Q_SLOTS:
    void rotateClockwise();
    void rotateCounterClockwise();
    void horizontalMirror();
    void verticalMirror();

    /**
     * Selects the largest centred square again, unless a drag is in progress.
     */
    void selectAll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fits the picture into the widget, selects the largest centred square
    // unless a drag is in progress, and places the handles around the
    // selection.
    void updateLayout();

    // The selection in picture pixels, or a null rectangle when the picture
    // is drawn with no area and there is no scale to divide by.
    QRect selectionInImage() const;
    // The index of the first handle under @p pos, or -1.
    int handleAt(const QPoint &pos) const;
    void updateCursor(const QPoint &pos);

    // One step of a drag, bounded by the picture and the minimum size.
    void moveSelection(const QPoint &pos);
    void resizeFromCorner(const QPoint &pos);
    // False when the step is ignored and nothing changed.
    bool resizeFromEdge(const QPoint &pos);

    // The picture at the size it is drawn, scaled once per picture and size:
    // scaling a photo of many megapixels on every repaint makes drags stutter.
    const QPixmap &scaledImage();

    QImage m_image;
    QRect m_imageRect;
    QRect m_selection;
    QHash<int, QRect> m_handles;
    bool m_pressed;
    bool m_moving;
    QPoint m_dragOffset;
    int m_activeHandle;
    QPixmap m_scaledImage;
    // The selection starts afresh when the drag ends.
    bool m_resizedDuringDrag;
};

#endif // KELMOUSERSQT_ICONSELECTWIDGET_H
