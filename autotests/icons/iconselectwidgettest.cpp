/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "iconselectwidget.h"
#include "warningcapture.h"

#include <QImageReader>
#include <QLine>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Pure colours: two of them differ by 255 in at least one channel, so the tolerances used below,
// 24 at most, cannot take one for another.
const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);

// Four quadrants: red top left, green top right, blue bottom left, yellow
// bottom right; every rotation and mirroring gives another order.
QImage quadrantImage(const QSize &size)
{
    // Format_RGB32 starts with undefined pixels, so the four fills must cover the image
    // completely. The right and bottom parts take the remainder instead of the half: a width of 5
    // splits into 2 and 3, with no column left over.
    QImage image(size, QImage::Format_RGB32);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor(red));
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, QColor(green));
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, QColor(blue));
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, QColor(yellow));
    return image;
}

// One colour throughout, for tests where only the geometry counts or where a single pixel must
// tell which picture is shown.
QImage filledImage(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each pixel tells its own position, so a cut-out shows where it came from.
QImage positionImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Red and green hold x and y modulo 256, blue holds how often each wrapped: pixel
            // (600, 300) becomes (88, 44, 2 * 16 + 1 = 33). The values stay unique as long as
            // neither side exceeds 4096 pixels, since each wrap count has four bits.
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        }
    }
    return image;
}

// The colours at the centres of the four quadrants, in reading order.
QList<QRgb> quadrantColours(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // Sampling at a quarter and three quarters keeps clear of the borders between the quadrants,
    // where scaling blends two colours. For a 100 x 100 image the points are (25, 25), (75, 25),
    // (25, 75) and (75, 75).
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4), image.pixel(3 * w / 4, 3 * h / 4)};
}

// Compares channel by channel and ignores alpha. The tolerance is inclusive, so 0 asks for the
// exact colour.
bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Gives "r,g,b" in decimal as the failure message of QVERIFY2, which would otherwise show just the
// failed expression.
QByteArray describe(QRgb colour)
{
    return QByteArray::number(qRed(colour)) + ',' + QByteArray::number(qGreen(colour)) + ',' + QByteArray::number(qBlue(colour));
}

// sendEvent() delivers synchronously, so the widget has already reacted when this returns and the
// tests can compare at once. As Qt defines it, "button" is the one that caused the event and
// "buttons" are those held after it: a release names its button in the first and leaves it out of
// the second.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

// A move is caused by no button, so the held one appears only in the last argument; that is what
// tells a drag from a hover.
void dragTo(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

// Qt passes a move without a held button on to a widget only if it has mouse tracking on, which
// initialState() checks for this widget.
void hover(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

void release(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The line runs from the press to the release, with a single move straight to the end point. The
// widget sees one jump and no positions between, so an expected result follows from the end point
// alone. A line of zero length still sends its move.
void drag(QWidget *widget, const QLine &line)
{
    press(widget, line.p1());
    dragTo(widget, line.p2());
    release(widget, line.p2());
}

// Tells whether anyone opened a FIFO for reading while it lived: a
// writer's non-blocking open() succeeds only then. Its open() also lets a
// reader blocked in its own go on at once, to the FIFO's end, so that the
// fault fails the test instead of hanging it.
class FifoWatch
{
public:
    // The thread starts polling right here, before the constructor returns, so the object must
    // exist before the call it is to watch.
    explicit FifoWatch(const QByteArray &path)
        : m_path(path)
        , m_thread(&FifoWatch::watch, this)
    {
    }

    // Stops the loop before joining: without the flag join() would wait for ever, and without
    // join() the destruction of a running std::thread would end the process.
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }

    // Stays true once a reader was seen. It has to be asked while the object lives, as
    // onlyRegularFiles() does right after the load.
    bool opened() const
    {
        return m_opened;
    }

private:
    void watch()
    {
        while (!m_stop) {
            // With no reader this fails at once with ENXIO. Without O_NONBLOCK the thread itself
            // would block here until a reader came, and the destructor's join() would hang in
            // every run in which nobody opens the FIFO.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                // The loop goes on after a hit, so a second reader that blocks in its open() is
                // let go as well.
                m_opened = true;
                ::close(fd);
            }
            // Keeps the loop from using a whole processor core, while a blocked reader waits
            // little more than a millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const QByteArray m_path;
    // Both flags are shared between the test's thread and the polling one, hence atomic: this one
    // is written by the destructor, the next by watch().
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    // Has to stay the last member. Members are initialised in the order of their declaration, and
    // the thread reads the path and both flags as soon as it starts.
    std::thread m_thread;
};

// The crop widget as the dialog holds it: a child of a shown window, so
// that a resize reaches it at once.
class Stage
{
public:
    // The window is declared before the widget pointer, so it is already constructed when its
    // address is passed as the parent. No layout is set, so the tests can resize the child freely
    // without the window putting it back. The geometry is set before show(), so the widget has its
    // final size when a picture arrives.
    explicit Stage(const QSize &size)
        : m_widget(new IconSelectWidget(&m_window))
    {
        m_window.resize(size);
        m_widget->setGeometry(QRect(QPoint(0, 0), size));
        m_window.show();
    }

    IconSelectWidget *widget() const
    {
        return m_widget;
    }

    // Only the painting tests that look at pixels call this; the geometry tests do without the
    // window being exposed.
    bool waitForExposed()
    {
        return QTest::qWaitForWindowExposed(&m_window);
    }

private:
    QWidget m_window;
    // Owned by m_window, which deletes its children when destroyed; deleting it here as well would
    // free it twice.
    IconSelectWidget *m_widget;
};

// Returned by pointer because a QWidget, and with it a Stage, can be neither copied nor moved. The
// picture is set after the window is shown, so it is fitted to the real widget size.
std::unique_ptr<Stage> stageWithImage(const QSize &widgetSize, const QImage &image)
{
    auto stage = std::make_unique<Stage>(widgetSize);
    stage->widget()->setImage(image);
    return stage;
}
}

// Each test builds its own widget, so none depends on another's state. Selections and picture
// areas are in widget coordinates, cut-outs in picture pixels. Expected rectangles come in two
// notations: x, y, width and height, or two corners that both belong to the rectangle, so that
// QRect(QPoint(83, 83), QPoint(165, 165)) is 83 x 83.
class IconSelectWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState();
    void slotsInOrder();

    void fitting_data();
    void fitting();

    void drags_data();
    void drags();
    void pressOutsideStartsNoDrag();
    void resizeResetsSelectionOutsideDrag();
    void resizeKeepsSelectionDuringDrag();
    void resizeDuringDragTakesEffectAtRelease();
    void cornerSquaredAfterResizeDuringDrag_data();
    void cornerSquaredAfterResizeDuringDrag();
    void anyButtonDrags_data();
    void anyButtonDrags();
    void selectAll();

    void transformations_data();
    void transformations();

    void pictureChangeEndsDrag_data();
    void pictureChangeEndsDrag();

    void hoverCursors_data();
    void hoverCursors();
    void cursorDuringDrag();

    void cutOut_data();
    void cutOut();
    void cutOutStaysInsidePicture();
    void nullPictures_data();
    void nullPictures();
    void oldHandlesGoWithThePicture();
    void exifOrientation();
    void onlyRegularFiles_data();
    void onlyRegularFiles();

    void painting();
    void paintingOutlinesVeil();
    void paintingFollowsTransformations();
};

void IconSelectWidgetTest::initialState()
{
    IconSelectWidget widget(nullptr);
    // The cursor has to change while no button is held, and Qt sends such moves only with tracking
    // on.
    QVERIFY(widget.hasMouseTracking());
    QCOMPARE(widget.imageRect(), QRect());
    QCOMPARE(widget.selection(), QRect());
    QVERIFY(widget.selectedPixmap().isNull());
}

void IconSelectWidgetTest::slotsInOrder()
{
    // The dialog and tools reach these through the meta-object by index.
    const QMetaObject &meta = IconSelectWidget::staticMetaObject;
    const QList<QByteArray> expected = {"rotateClockwise()", "rotateCounterClockwise()", "horizontalMirror()", "verticalMirror()", "selectAll()"};
    // Subtracting methodOffset() leaves out what the base classes declare. The count is exact on
    // purpose: moc numbers signals ahead of slots, so a signal added to the class would shift the
    // index of each slot listed here.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        // Compares the full signature at its position, so swapping two slots in the class
        // declaration fails here even though calls by name would still work.
        QCOMPARE(method.methodSignature(), expected.at(i));
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Public);
    }
}

void IconSelectWidgetTest::fitting_data()
{
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QRect>("imageRect");
    QTest::addColumn<QRect>("selection");

    // The scale is 250 / 300, so the height is 83.3, cut to 83, and the top is (250 - 83) / 2 =
    // 83.5, cut to 83: rows 83 to 165. The selection is the largest centred square, with the short
    // side of 83 as its length.
    QTest::newRow("wide, reduced") << QSize(250, 250) << QSize(300, 100) << QRect(QPoint(0, 83), QPoint(249, 165)) << QRect(QPoint(83, 83), QPoint(165, 165));
    QTest::newRow("tall, reduced") << QSize(250, 250) << QSize(100, 300) << QRect(QPoint(83, 0), QPoint(165, 249)) << QRect(QPoint(83, 83), QPoint(165, 165));
    QTest::newRow("square, reduced") << QSize(250, 250) << QSize(1000, 1000) << QRect(0, 0, 250, 250) << QRect(0, 0, 250, 250);
    // Small pictures are scaled up too: a factor of 5 makes 50 x 25 into 250 x 125, and the odd
    // rest of 125 pixels puts the top at 62.
    QTest::newRow("enlarged") << QSize(250, 250) << QSize(50, 25) << QRect(0, 62, 250, 125) << QRect(62, 62, 125, 125);
    // Here the width limits the scale to 0.75, giving 300 x 225. The picture starts at y 87 (175 /
    // 2) and the square of 225 at x 37 (75 / 2), both rounded down.
    QTest::newRow("tall widget") << QSize(300, 400) << QSize(400, 300) << QRect(0, 87, 300, 225) << QRect(37, 87, 225, 225);
}

void IconSelectWidgetTest::fitting()
{
    QFETCH(QSize, widgetSize);
    QFETCH(QSize, imageSize);
    QFETCH(QRect, imageRect);
    QFETCH(QRect, selection);

    const auto stage = stageWithImage(widgetSize, filledImage(imageSize, red));
    QCOMPARE(stage->widget()->imageRect(), imageRect);
    QCOMPARE(stage->widget()->selection(), selection);
}

void IconSelectWidgetTest::drags_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QList<QLine>>("drags");
    QTest::addColumn<QRect>("selection");

    // A 400 x 400 picture filling a 400 x 400 widget. The first two drags
    // shrink the selection to 200 x 200 and move it to the middle, (100, 100)
    // to (299, 299); its handles then lie at 100..111, 194..205 and 288..299.
    const QList<QLine> centred = {QLine(395, 395, 199, 199), QLine(100, 100, 200, 200)};
    const QSize square(400, 400);
    // Puts the two centring drags in front of a row's own, so the positions in those rows refer to
    // a selection from (100, 100) to (299, 299) with the handles given above.
    auto from = [&centred](std::initializer_list<QLine> more) {
        return centred + QList<QLine>(more);
    };

    QTest::newRow("start") << square << centred << QRect(100, 100, 200, 200);

    QTest::newRow("move") << square << from({QLine(200, 200, 210, 190)}) << QRect(110, 90, 200, 200);
    // The pointer asks for 300 pixels each way but only 100 are free. A move stops at the edge and
    // keeps the size of 200.
    QTest::newRow("move against bottom right") << square << from({QLine(200, 200, 500, 500)}) << QRect(QPoint(200, 200), QPoint(399, 399));
    QTest::newRow("move against top left") << square << from({QLine(200, 200, -50, -50)}) << QRect(0, 0, 200, 200);

    // A corner stays at least 40 pixels from the fixed one and does not cross it: 299 - 40 = 259,
    // which makes the smallest square 41 x 41.
    QTest::newRow("top left past the opposite corner") << square << from({QLine(105, 105, 350, 350)}) << QRect(QPoint(259, 259), QPoint(299, 299));
    // The corner goes to the pointer itself, not by the distance from where the handle was
    // gripped. From (150, 120) to (299, 299) is 150 x 180, and the longer side is cut to the
    // shorter, so the top becomes 150 too.
    QTest::newRow("top left squared from the longer side") << square << from({QLine(105, 105, 150, 120)}) << QRect(QPoint(150, 150), QPoint(299, 299));
    // x is first held at the picture's edge, 0, which leaves 300 x 250; squaring then brings the
    // left side to 50.
    QTest::newRow("top left past the picture") << square << from({QLine(105, 105, -100, 50)}) << QRect(QPoint(50, 50), QPoint(299, 299));
    QTest::newRow("top right") << square << from({QLine(294, 105, 380, 20)}) << QRect(QPoint(100, 20), QPoint(379, 299));
    QTest::newRow("bottom left") << square << from({QLine(105, 294, 20, 390)}) << QRect(QPoint(20, 100), QPoint(299, 379));
    QTest::newRow("bottom right past the picture") << square << from({QLine(294, 294, 500, 450)}) << QRect(QPoint(100, 100), QPoint(399, 399));
    QTest::newRow("bottom right past the opposite corner") << square << from({QLine(294, 294, 0, 0)}) << QRect(QPoint(100, 100), QPoint(140, 140));

    // The top stops at 259, having moved by 159. An edge drag shares the change between the two
    // neighbouring sides, half each and rounded down to 79, so the left becomes 179 and the right
    // 220. The result is 42 wide and 41 high: edge drags can leave a difference of one pixel.
    QTest::newRow("top edge down to the minimum") << square << from({QLine(200, 105, 200, 400)}) << QRect(QPoint(179, 259), QPoint(220, 299));
    QTest::newRow("top edge up") << square << from({QLine(200, 105, 200, 50)}) << QRect(QPoint(75, 50), QPoint(324, 299));
    // The first drag moves the square to x 30 to 229. Raising the top by 100 then widens it by 50
    // on each side, to -20 on the left. That overhang of 20 is taken off both sides, giving 0 to
    // 259, and twice 20 off the height, so the top ends at 40.
    QTest::newRow("top edge up, shrunk back from the left")
        << square << from({QLine(200, 200, 130, 200), QLine(130, 105, 130, 0)}) << QRect(QPoint(0, 40), QPoint(259, 299));
    // When the square already touches a side edge it cannot grow evenly around its middle, so the
    // drag has no effect at all.
    QTest::newRow("top edge up, ignored at the left edge")
        << square << from({QLine(200, 200, 100, 200), QLine(100, 105, 100, 50)}) << QRect(QPoint(0, 100), QPoint(199, 299));
    // Shrinking needs no room at the sides, so the same starting position allows it: 50 less in
    // height, 25 off the left and the right.
    QTest::newRow("top edge down, at the left edge") << square << from({QLine(200, 200, 100, 200), QLine(100, 105, 100, 150)})
                                                     << QRect(QPoint(25, 150), QPoint(174, 299));
    // The bottom moves by 51, from 299 to 350, and each side gets 25. The result is 250 wide and
    // 251 high.
    QTest::newRow("bottom edge down, odd growth") << square << from({QLine(200, 294, 200, 350)}) << QRect(QPoint(75, 100), QPoint(324, 350));
    QTest::newRow("bottom edge down, ignored at the right edge")
        << square << from({QLine(200, 200, 300, 200), QLine(300, 294, 300, 350)}) << QRect(QPoint(200, 100), QPoint(399, 299));
    QTest::newRow("left edge out") << square << from({QLine(105, 200, 50, 200)}) << QRect(QPoint(50, 75), QPoint(299, 324));
    // The counterpart of the shrunk-back top edge with the axes swapped: the square starts at y
    // 30, would reach -20, and gives up 20 at the top and bottom and 40 on the left.
    QTest::newRow("left edge out, shrunk back from the top")
        << square << from({QLine(200, 200, 200, 130), QLine(105, 130, 0, 130)}) << QRect(QPoint(40, 0), QPoint(299, 259));
    QTest::newRow("left edge out, ignored at the top edge")
        << square << from({QLine(200, 200, 200, 100), QLine(105, 100, 50, 100)}) << QRect(QPoint(100, 0), QPoint(299, 199));
    QTest::newRow("right edge past the left edge") << square << from({QLine(294, 200, 0, 200)}) << QRect(QPoint(100, 179), QPoint(140, 220));
    QTest::newRow("right edge out, ignored at the bottom edge")
        << square << from({QLine(200, 200, 200, 300), QLine(294, 300, 350, 300)}) << QRect(QPoint(100, 200), QPoint(299, 399));

    // The handles follow the selection after every step.
    QTest::newRow("corner handle after a move") << square << from({QLine(200, 200, 250, 250), QLine(344, 344, 250, 250)})
                                                << QRect(QPoint(150, 150), QPoint(250, 250));

    // A picture only 30 pixels wide, drawn from x 185 to 214: the minimum
    // distance wins over the picture's edge.
    const QSize narrow(30, 400);
    // The selection starts as 30 x 30 at (185, 185), less than the minimum. Pressing the handle
    // and moving nowhere is enough to bring the corner to 185 + 40 = 225, beyond the picture's
    // last column, 214.
    QTest::newRow("narrow, bottom right") << narrow << QList<QLine>{QLine(210, 210, 210, 210)} << QRect(QPoint(185, 185), QPoint(225, 225));
    // The right edge goes from 214 to 225, which is 11, and the top and bottom each move by 5: 41
    // wide and 40 high.
    QTest::newRow("narrow, right edge") << narrow << QList<QLine>{QLine(210, 199, 210, 199)} << QRect(QPoint(185, 180), QPoint(225, 219));

    // A picture only 14 pixels high, drawn from y 193 to 206: the corner
    // drag leaves a 41 x 41 square that sticks out below it. A drag of the
    // left edge then must not shrink it by that overhang, which is more than
    // the square has to give.
    const QSize low(400, 14);
    QTest::newRow("low, left edge after a corner") << low << QList<QLine>{QLine(206, 206, 300, 300), QLine(195, 210, 220, 210)}
                                                   << QRect(QPoint(193, 193), QPoint(233, 233));
}

void IconSelectWidgetTest::drags()
{
    QFETCH(QSize, imageSize);
    QFETCH(QList<QLine>, drags);
    QFETCH(QRect, selection);

    const auto stage = stageWithImage(QSize(400, 400), filledImage(imageSize, red));
    const QRect imageRect = stage->widget()->imageRect();
    // as_const keeps the range loop from detaching the shared QList.
    for (const QLine &line : std::as_const(drags)) {
        drag(stage->widget(), line);
    }
    QCOMPARE(stage->widget()->selection(), selection);
    // Dragging changes the selection alone; the area the picture is drawn in has to stay put.
    QCOMPARE(stage->widget()->imageRect(), imageRect);
}

void IconSelectWidgetTest::pressOutsideStartsNoDrag()
{
    // 400 x 300 in 400 x 400: the picture, and the selection, start at y 50.
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 300), red));
    IconSelectWidget *widget = stage->widget();
    const QRect initial(50, 50, 300, 300);
    QCOMPARE(widget->selection(), initial);

    // Inside the picture but left of the selection, which starts at x 50. The second press, at y
    // 20, lies outside the picture as well.
    drag(widget, QLine(10, 100, 200, 200));
    QCOMPARE(widget->selection(), initial);
    drag(widget, QLine(200, 20, 200, 200));
    QCOMPARE(widget->selection(), initial);
}

void IconSelectWidgetTest::resizeResetsSelectionOutsideDrag()
{
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    drag(widget, QLine(395, 395, 199, 199));
    QCOMPARE(widget->selection(), QRect(0, 0, 200, 200));

    // The old square of 200 would still fit by size, but with no drag going on a resize selects
    // the largest centred square again.
    widget->resize(300, 200);
    QCOMPARE(widget->imageRect(), QRect(50, 0, 200, 200));
    QCOMPARE(widget->selection(), QRect(50, 0, 200, 200));
}

void IconSelectWidgetTest::resizeKeepsSelectionDuringDrag()
{
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    drag(widget, QLine(395, 395, 199, 199));

    press(widget, QPoint(100, 100));
    // The picture area follows the resize at once, while the selection keeps its old widget
    // coordinates because the button is still held.
    widget->resize(300, 200);
    QCOMPARE(widget->imageRect(), QRect(50, 0, 200, 200));
    QCOMPARE(widget->selection(), QRect(0, 0, 200, 200));

    // The move is bounded by the new picture area; the release keeps it.
    dragTo(widget, QPoint(500, 500));
    QCOMPARE(widget->selection(), QRect(50, 0, 200, 200));
    release(widget, QPoint(500, 500));
    QCOMPARE(widget->selection(), QRect(50, 0, 200, 200));
}

void IconSelectWidgetTest::resizeDuringDragTakesEffectAtRelease()
{
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    drag(widget, QLine(395, 395, 199, 199));
    drag(widget, QLine(100, 100, 300, 300));
    QCOMPARE(widget->selection(), QRect(200, 200, 200, 200));

    // Shrunk under the held selection, the picture lies wholly beside it.
    press(widget, QPoint(300, 300));
    widget->resize(100, 100);
    QCOMPARE(widget->imageRect(), QRect(0, 0, 100, 100));
    QCOMPARE(widget->selection(), QRect(200, 200, 200, 200));

    // No move came between the resize and this release, so the selection was never brought into
    // the new area and is now set to the largest square. In resizeKeepsSelectionDuringDrag() a
    // move had already fitted it in, and the release left it alone.
    release(widget, QPoint(300, 300));
    QCOMPARE(widget->selection(), QRect(0, 0, 100, 100));
    QCOMPARE(widget->selectedPixmap().size(), QSize(400, 400));

    // Only once: the next drag ends as it is.
    drag(widget, QLine(95, 95, 60, 60));
    // The corner goes to (60, 60), and as both end pixels count the side is 61. A reset still
    // pending from the earlier resize would give 100 x 100 instead.
    QCOMPARE(widget->selection(), QRect(0, 0, 61, 61));
}

void IconSelectWidgetTest::cornerSquaredAfterResizeDuringDrag_data()
{
    QTest::addColumn<QPoint>("handle");
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QRect>("selection");

    // 300 x 100 in 250 x 250 selects (83, 83) to (165, 165). After the resize
    // the picture lies beyond the fixed corner, and its edge holds the
    // dragged corner there: squaring must still pull it toward the fixed
    // corner, not push it further away.
    // In 1000 x 100 the picture spans x 350 to 649, y 0 to 99.
    QTest::newRow("top left, held right of the fixed corner")
        << QPoint(85, 85) << QSize(1000, 100) << QPoint(84, 84) << QRect(QPoint(165, 84), QPoint(246, 165));
    // The fixed corner is the top right, (165, 83). The pointer's y of 200 is held at 99, too
    // close to 83, so the minimum distance makes it 123. The 41 rows then set the width, 165 to
    // 205.
    QTest::newRow("bottom left, held right of the fixed corner")
        << QPoint(85, 163) << QSize(1000, 100) << QPoint(84, 200) << QRect(QPoint(165, 83), QPoint(205, 123));
    // In 100 x 1000 the picture spans x 0 to 99, y 483 to 515.
    QTest::newRow("top left, held below the fixed corner") << QPoint(85, 85) << QSize(100, 1000) << QPoint(84, 84) << QRect(QPoint(84, 165), QPoint(165, 246));
}

void IconSelectWidgetTest::cornerSquaredAfterResizeDuringDrag()
{
    QFETCH(QPoint, handle);
    QFETCH(QSize, newSize);
    QFETCH(QPoint, target);
    QFETCH(QRect, selection);

    const auto stage = stageWithImage(QSize(250, 250), filledImage(QSize(300, 100), red));
    IconSelectWidget *widget = stage->widget();
    QCOMPARE(widget->selection(), QRect(QPoint(83, 83), QPoint(165, 165)));

    // The handle is gripped before the resize, so the drag goes on with the old selection and the
    // new picture area. The order of these three calls is the case under test.
    press(widget, handle);
    widget->resize(newSize);
    dragTo(widget, target);
    // Compared while the button is still down, so it shows the result of the move and not anything
    // the release might do.
    QCOMPARE(widget->selection(), selection);
    QCOMPARE(widget->selection().width(), widget->selection().height());
    release(widget, target);
}

void IconSelectWidgetTest::anyButtonDrags_data()
{
    QTest::addColumn<int>("buttonValue");

    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void IconSelectWidgetTest::anyButtonDrags()
{
    // The enum travels through the data table as a plain int and is turned back here.
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);

    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    // The bottom right handle, then the inside of the smaller square.
    sendMouse(widget, QEvent::MouseButtonPress, QPoint(395, 395), button, button);
    // The button stays in the last argument for the move; with Qt::LeftButton there in the other
    // two rows, the widget would see a different button held than the one pressed.
    sendMouse(widget, QEvent::MouseMove, QPoint(199, 199), Qt::NoButton, button);
    sendMouse(widget, QEvent::MouseButtonRelease, QPoint(199, 199), button, Qt::NoButton);
    QCOMPARE(widget->selection(), QRect(0, 0, 200, 200));

    sendMouse(widget, QEvent::MouseButtonPress, QPoint(100, 100), button, button);
    sendMouse(widget, QEvent::MouseMove, QPoint(150, 130), Qt::NoButton, button);
    sendMouse(widget, QEvent::MouseButtonRelease, QPoint(150, 130), button, Qt::NoButton);
    QCOMPARE(widget->selection(), QRect(50, 30, 200, 200));

    // The release ended the drag: moving on changes nothing.
    hover(widget, QPoint(300, 300));
    QCOMPARE(widget->selection(), QRect(50, 30, 200, 200));
}

void IconSelectWidgetTest::selectAll()
{
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    drag(widget, QLine(395, 395, 199, 199));

    // Not while the selection is being dragged.
    press(widget, QPoint(100, 100));
    // The press alone, without a move, already counts as a drag and makes selectAll() do nothing;
    // after the release the same call works.
    widget->selectAll();
    QCOMPARE(widget->selection(), QRect(0, 0, 200, 200));
    release(widget, QPoint(100, 100));

    widget->selectAll();
    QCOMPARE(widget->selection(), QRect(0, 0, 400, 400));
}

void IconSelectWidgetTest::transformations_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QRect>("imageRect");
    QTest::addColumn<QList<QRgb>>("colours");

    // A 200 x 100 picture in a 250 x 250 widget; the colours are those of
    // the quadrants of the cut-out.
    QTest::newRow("none") << QByteArray() << QRect(0, 62, 250, 125) << QList<QRgb>{red, green, blue, yellow};
    // A clockwise turn brings the bottom left to the top left, hence blue first. The sides swap
    // too, so the picture area becomes 125 x 250.
    QTest::newRow("clockwise") << QByteArray("rotateClockwise") << QRect(62, 0, 125, 250) << QList<QRgb>{blue, red, yellow, green};
    QTest::newRow("counterclockwise") << QByteArray("rotateCounterClockwise") << QRect(62, 0, 125, 250) << QList<QRgb>{green, yellow, red, blue};
    QTest::newRow("horizontal mirror") << QByteArray("horizontalMirror") << QRect(0, 62, 250, 125) << QList<QRgb>{green, red, yellow, blue};
    QTest::newRow("vertical mirror") << QByteArray("verticalMirror") << QRect(0, 62, 250, 125) << QList<QRgb>{blue, yellow, red, green};
}

void IconSelectWidgetTest::transformations()
{
    QFETCH(QByteArray, slot);
    QFETCH(QRect, imageRect);
    QFETCH(QList<QRgb>, colours);

    const auto stage = stageWithImage(QSize(250, 250), quadrantImage(QSize(200, 100)));
    IconSelectWidget *widget = stage->widget();
    // Whatever the selection was, the transformed picture starts afresh.
    drag(widget, QLine(180, 180, 150, 150));
    QVERIFY(widget->selection().width() < 125);

    if (!slot.isEmpty()) {
        // Called by name, so a renamed slot shows up here as a failed call, not as a compile
        // error.
        QVERIFY(QMetaObject::invokeMethod(widget, slot.constData()));
    } else {
        // Without a transformation nothing restores the selection, so selectAll() does, and the
        // same checks fit this row.
        widget->selectAll();
    }
    QCOMPARE(widget->imageRect(), imageRect);
    QCOMPARE(widget->selection(), QRect(62, 62, 125, 125));

    const QImage crop = widget->selectedPixmap().toImage();
    // 125 widget pixels divided by the scale of 1.25 are 100 picture pixels: the cut-out has the
    // picture's resolution, not the widget's.
    QCOMPARE(crop.size(), QSize(100, 100));
    const QList<QRgb> actual = quadrantColours(crop);
    for (int i = 0; i < actual.size(); ++i) {
        QVERIFY2(closeTo(actual.at(i), colours.at(i), 8), describe(actual.at(i)).constData());
    }
}

void IconSelectWidgetTest::pictureChangeEndsDrag_data()
{
    QTest::addColumn<QByteArray>("slot");

    // An empty slot name stands for setImage() in the test below.
    QTest::newRow("new picture") << QByteArray();
    QTest::newRow("clockwise") << QByteArray("rotateClockwise");
    QTest::newRow("counterclockwise") << QByteArray("rotateCounterClockwise");
    QTest::newRow("horizontal mirror") << QByteArray("horizontalMirror");
    QTest::newRow("vertical mirror") << QByteArray("verticalMirror");
}

void IconSelectWidgetTest::pictureChangeEndsDrag()
{
    QFETCH(QByteArray, slot);

    // A 100 x 200 picture in a 250 x 250 widget selects (62, 62) to (186, 186),
    // as does the 200 x 100 one that replaces it, either way up.
    const auto stage = stageWithImage(QSize(250, 250), quadrantImage(QSize(100, 200)));
    IconSelectWidget *widget = stage->widget();
    // The drag begins inside the selection, and the picture is replaced while the button is down.
    press(widget, QPoint(125, 125));
    if (slot.isEmpty()) {
        widget->setImage(quadrantImage(QSize(200, 100)));
    } else {
        QVERIFY(QMetaObject::invokeMethod(widget, slot.constData()));
    }
    const QRect fresh(62, 62, 125, 125);
    QCOMPARE(widget->selection(), fresh);

    // The press was on the old picture: moving on drags nothing.
    dragTo(widget, QPoint(10, 10));
    // A drag that had survived the change would have moved the square toward the top left, by up
    // to 62 pixels in x.
    QCOMPARE(widget->selection(), fresh);
    release(widget, QPoint(10, 10));
    QCOMPARE(widget->selection(), fresh);
    QCOMPARE(widget->selectedPixmap().size(), QSize(100, 100));
}

void IconSelectWidgetTest::hoverCursors_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("shape");

    // A 400 x 400 picture in a 400 x 500 widget: the selection spans
    // (0, 50) to (399, 449); the handles' middles are at x 200 and y 250.
    const int unset = -1;
    QTest::newRow("top left") << QPoint(5, 55) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top") << QPoint(200, 55) << int(Qt::SizeVerCursor);
    QTest::newRow("top right") << QPoint(394, 55) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left") << QPoint(5, 250) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPoint(394, 250) << int(Qt::SizeHorCursor);
    // The 12 x 12 handle covers x 388 to 399 and y 244 to 255. This row and the next take two
    // opposite corners of it, and "inside, beside the right handle" the column just before it, so
    // a handle off by one pixel is noticed.
    QTest::newRow("right, first pixel") << QPoint(388, 244) << int(Qt::SizeHorCursor);
    QTest::newRow("right, last pixel") << QPoint(399, 255) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom left") << QPoint(5, 444) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom") << QPoint(200, 444) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom right") << QPoint(394, 444) << int(Qt::SizeFDiagCursor);
    QTest::newRow("inside") << QPoint(100, 100) << int(Qt::SizeAllCursor);
    QTest::newRow("inside, beside the right handle") << QPoint(387, 250) << int(Qt::SizeAllCursor);
    QTest::newRow("outside") << QPoint(200, 20) << unset;
}

void IconSelectWidgetTest::hoverCursors()
{
    QFETCH(QPoint, pos);
    QFETCH(int, shape);

    const auto stage = stageWithImage(QSize(400, 500), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    // From a set cursor, so that the unset case shows.
    hover(widget, QPoint(100, 100));
    QCOMPARE(widget->cursor().shape(), Qt::SizeAllCursor);

    hover(widget, pos);
    if (shape < 0) {
        // The shape cannot tell this case, because a widget without a cursor of its own reports
        // the inherited one. The attribute is set by setCursor() and cleared by unsetCursor().
        QVERIFY(!widget->testAttribute(Qt::WA_SetCursor));
    } else {
        QVERIFY(widget->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(widget->cursor().shape(), Qt::CursorShape(shape));
    }
}

void IconSelectWidgetTest::cursorDuringDrag()
{
    const auto stage = stageWithImage(QSize(400, 500), filledImage(QSize(400, 400), red));
    IconSelectWidget *widget = stage->widget();
    hover(widget, QPoint(394, 250));
    QCOMPARE(widget->cursor().shape(), Qt::SizeHorCursor);

    press(widget, QPoint(394, 250));
    dragTo(widget, QPoint(200, 250));
    // The shape of the gripped handle stays for the whole drag.
    QCOMPARE(widget->cursor().shape(), Qt::SizeHorCursor);
    // The right edge moves in by 199, from 399 to 200, and 99 come off the top and the bottom: 50
    // to 149 and 449 to 350.
    QCOMPARE(widget->selection(), QRect(QPoint(0, 149), QPoint(200, 350)));

    release(widget, QPoint(200, 250));
    // The release drops the cursor even though the pointer still rests on the handle; the next
    // move sets it again.
    QVERIFY(!widget->testAttribute(Qt::WA_SetCursor));

    // The handles moved with the selection.
    hover(widget, QPoint(195, 247));
    QCOMPARE(widget->cursor().shape(), Qt::SizeHorCursor);
    hover(widget, QPoint(195, 342));
    QCOMPARE(widget->cursor().shape(), Qt::SizeFDiagCursor);
}

void IconSelectWidgetTest::cutOut_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QList<QLine>>("drags");
    QTest::addColumn<QRect>("area");

    // In a 250 x 250 widget.
    QTest::newRow("whole square picture") << QSize(1000, 1000) << QList<QLine>() << QRect(0, 0, 1000, 1000);
    // Dragging the corner to 124 leaves 125 widget pixels, and at four picture pixels for each
    // that is 500.
    QTest::newRow("top left quarter") << QSize(1000, 1000) << QList<QLine>{QLine(245, 245, 124, 124)} << QRect(0, 0, 500, 500);
    // The second drag asks for 240 pixels but stops at 125, the last place where the square fits,
    // and 125 * 4 = 500.
    QTest::newRow("moved to the bottom right") << QSize(1000, 1000) << QList<QLine>{QLine(245, 245, 124, 124), QLine(60, 60, 300, 300)}
                                               << QRect(500, 500, 500, 500);
    // Drawn at half size, the square starts at x 62 because 62.5 is rounded down, and 62 * 2 =
    // 124. The cut-out is therefore one column left of the exact middle, 125.
    QTest::newRow("middle of a wide picture") << QSize(500, 250) << QList<QLine>() << QRect(124, 0, 250, 250);
    QTest::newRow("small picture, enlarged") << QSize(50, 50) << QList<QLine>{QLine(245, 245, 124, 124)} << QRect(0, 0, 25, 25);
    // 4 x 3 is drawn at a scale of 62.33 for the cut-out, so the smallest
    // selection, 41 x 41 at (177, 177), is less than a picture pixel wide.
    QTest::newRow("selection within one picture pixel") << QSize(4, 3) << QList<QLine>{QLine(33, 33, 300, 300)} << QRect(2, 2, 1, 1);
}

void IconSelectWidgetTest::cutOut()
{
    QFETCH(QSize, imageSize);
    QFETCH(QList<QLine>, drags);
    QFETCH(QRect, area);

    // Each pixel of this image is unique within the sizes used, so an equal cut-out proves its
    // position as well as its size.
    const QImage image = positionImage(imageSize);
    const auto stage = stageWithImage(QSize(250, 250), image);
    for (const QLine &line : std::as_const(drags)) {
        drag(stage->widget(), line);
    }
    // QImage treats images of different formats as unequal, and the format a pixmap converts to
    // depends on the platform, so it is brought to that of positionImage() first.
    const QImage crop = stage->widget()->selectedPixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(crop.size(), area.size());
    // Exact equality holds only if the pixels come from the picture as it was set; a cut-out of
    // the scaled drawing would have blended or repeated them.
    QCOMPARE(crop, image.copy(area));
}

void IconSelectWidgetTest::cutOutStaysInsidePicture()
{
    // 300 x 100 in 250 x 250 is drawn 250 x 83, at a scale of 0.83 for the
    // cut-out; at the right edge the selection maps to columns 201 to 300,
    // one past the picture.
    const QImage image = positionImage(QSize(300, 100));
    const auto stage = stageWithImage(QSize(250, 250), image);
    IconSelectWidget *widget = stage->widget();
    // The pointer asks for 276 pixels to the right, and the square of 83 stops at x 167 to 249.
    drag(widget, QLine(124, 124, 400, 124));
    QCOMPARE(widget->selection(), QRect(QPoint(167, 83), QPoint(249, 165)));

    const QImage crop = widget->selectedPixmap().toImage().convertToFormat(QImage::Format_RGB32);
    // Column 300 does not exist in a picture 300 wide, so the columns are 201 to 299. The cut-out
    // is then 99 x 100, and callers cannot count on an exact square.
    QCOMPARE(crop.size(), QSize(99, 100));
    QCOMPARE(crop, image.copy(201, 0, 99, 100));
}

void IconSelectWidgetTest::nullPictures_data()
{
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("slot");

    const QImage picture = filledImage(QSize(100, 100), red);
    QTest::newRow("null image") << QSize(250, 250) << QImage() << QByteArray();
    QTest::newRow("null image, rotated") << QSize(250, 250) << QImage() << QByteArray("rotateClockwise");
    QTest::newRow("null image, mirrored") << QSize(250, 250) << QImage() << QByteArray("verticalMirror");
    // A sound picture, but there is no area to draw it in, so nothing can be selected either.
    QTest::newRow("widget of no size") << QSize(0, 0) << picture << QByteArray();
    // Scaled to a width of 250 the height would be 2 * 250 / 1000, which is 0 in whole pixels. The
    // picture itself is not null, only its drawn area is empty.
    QTest::newRow("no height left") << QSize(250, 250) << filledImage(QSize(1000, 2), red) << QByteArray();
    QTest::newRow("no width left") << QSize(250, 250) << filledImage(QSize(3, 1000), red) << QByteArray();
    // First 0 pixels high, then, turned, 0 pixels wide: the transformation runs on a picture that
    // has no drawn area.
    QTest::newRow("no width left, after rotation") << QSize(250, 250) << filledImage(QSize(1000, 3), red) << QByteArray("rotateClockwise");
}

void IconSelectWidgetTest::nullPictures()
{
    QFETCH(QSize, widgetSize);
    QFETCH(QImage, image);
    QFETCH(QByteArray, slot);

    const auto stage = stageWithImage(widgetSize, image);
    IconSelectWidget *widget = stage->widget();
    if (!slot.isEmpty()) {
        QVERIFY(QMetaObject::invokeMethod(widget, slot.constData()));
    }
    QVERIFY(widget->selectedPixmap().isNull());
    // Painting and pointing at it are harmless.
    widget->grab();
    // Starts in the middle of the widget, where a normal picture would have its selection.
    drag(widget, QLine(125, 125, 200, 200));
    QVERIFY(widget->selectedPixmap().isNull());
}

void IconSelectWidgetTest::oldHandlesGoWithThePicture()
{
    const auto stage = stageWithImage(QSize(250, 250), filledImage(QSize(250, 250), red));
    IconSelectWidget *widget = stage->widget();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes out the buffered bytes; the load below opens the file by its name and must
    // find them there.
    file.close();

    // A failed load clears the picture that was shown before, so the old one cannot be picked by
    // mistake under the new file's name.
    widget->loadImage(broken);
    QVERIFY(widget->selectedPixmap().isNull());
    QCOMPARE(widget->selection(), QRect());
    // The bottom right handle of the old picture covered this point. Neither its cursor nor a drag
    // may come from it any more.
    hover(widget, QPoint(244, 244));
    QVERIFY(!widget->testAttribute(Qt::WA_SetCursor));
    drag(widget, QLine(244, 244, 100, 100));
    QCOMPARE(widget->selection(), QRect());
}

void IconSelectWidgetTest::exifOrientation()
{
    // exif-rotate90.jpg is stored 64 x 32, red left and blue right, and
    // carries EXIF orientation 6: turned upright it is 32 x 64, red on top.
    // Made with QImage::save(..., "JPG", 100) and an APP1 segment spliced in
    // after SOI: "Exif\0\0", a big-endian TIFF header and one IFD0 entry,
    // Orientation (0x0112), SHORT, value 6.
    const QString fileName = QStringLiteral(KELMO_ICONS_DATA_DIR "/exif-rotate90.jpg");
    QImageReader reader(fileName);
    // Checks the test file itself first: the reader reports the stored size and, separately, the
    // rotation that is still to be applied.
    QCOMPARE(reader.size(), QSize(64, 32));
    QCOMPARE(reader.transformation(), QImageIOHandler::TransformationRotate90);

    Stage stage(QSize(250, 250));
    IconSelectWidget *widget = stage.widget();
    widget->loadImage(fileName);
    // 32 x 64 fills the height at a scale of 3.9 and is 125 wide; without the rotation the area
    // would be 250 x 125.
    QCOMPARE(widget->imageRect(), QRect(62, 0, 125, 250));
    QCOMPARE(widget->selection(), QRect(62, 62, 125, 125));

    // Rows 15 to 46 of the upright picture: red above, blue below.
    const QImage crop = widget->selectedPixmap().toImage();
    QCOMPARE(crop.size(), QSize(32, 32));
    // The colours meet at upright row 32, which is row 17 of the cut-out. Rows 4 and 28 lie more
    // than ten rows from it, and the wider tolerance of 24 allows for the losses of JPEG.
    QVERIFY2(closeTo(crop.pixel(16, 4), red, 24), describe(crop.pixel(16, 4)).constData());
    QVERIFY2(closeTo(crop.pixel(16, 28), blue, 24), describe(crop.pixel(16, 28)).constData());

    // A picture handed in directly is taken as it is.
    QImage stored;
    // QImage::load() does not apply the orientation, so this picture stays 64 x 32 and lies on its
    // side.
    QVERIFY(stored.load(fileName));
    widget->setImage(stored);
    QCOMPARE(widget->imageRect(), QRect(0, 62, 250, 125));
}

void IconSelectWidgetTest::onlyRegularFiles_data()
{
    // The kind is a key into the table of paths built in the test, because the temporary directory
    // does not exist yet when the rows are made.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");

    QTest::newRow("regular file") << QStringLiteral("file") << true;
    QTest::newRow("link to a regular file") << QStringLiteral("link to file") << true;
    QTest::newRow("fifo") << QStringLiteral("fifo") << false;
    QTest::newRow("link to a fifo") << QStringLiteral("link to fifo") << false;
    QTest::newRow("directory") << QStringLiteral("directory") << false;
    QTest::newRow("character device") << QStringLiteral("device") << false;
}

void IconSelectWidgetTest::onlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);

    // A user's home directory, as an administrator's tool browses it.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString picture = home.filePath(QStringLiteral("face.png"));
    QVERIFY(filledImage(QSize(40, 40), red).save(picture, "PNG"));
    const QString fifo = home.filePath(QStringLiteral("face.fifo"));
    // Made for each row, also those that load something else, since the watch below needs a FIFO
    // to poll.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = home.filePath(QStringLiteral("face.jpg"));
    const QHash<QString, QString> targets = {
        {QStringLiteral("file"), picture},
        {QStringLiteral("link to file"), picture},
        {QStringLiteral("fifo"), fifo},
        {QStringLiteral("link to fifo"), fifo},
        {QStringLiteral("directory"), home.path()},
        {QStringLiteral("device"), QStringLiteral("/dev/null")},
    };
    QString fileName = targets.value(kind);
    if (kind.startsWith(QLatin1String("link"))) {
        // On Unix this makes a symbolic link. Its name ends in .jpg whatever it points to, so the
        // name gives no hint of the target's kind.
        QVERIFY(QFile::link(fileName, link));
        fileName = link;
    }

    // Starts with a blue picture, so a red pixel afterwards can only come from the file, and a
    // null cut-out shows that the old picture was dropped.
    const auto stage = stageWithImage(QSize(250, 250), filledImage(QSize(100, 100), blue));
    IconSelectWidget *widget = stage->widget();
    WarningCapture capture;
    {
        // Lives just for the load: the block's end stops and joins the thread before the remaining
        // checks run.
        const FifoWatch watch(QFile::encodeName(fifo));
        widget->loadImage(fileName);
        QVERIFY2(!watch.opened(), "the FIFO was opened");
    }
    QCOMPARE(widget->selectedPixmap().isNull(), !readable);
    if (readable) {
        // PNG keeps the colours exactly, so no tolerance is needed.
        QCOMPARE(widget->selectedPixmap().toImage().pixel(20, 20), red);
        QCOMPARE(capture.warnings(), QStringList());
    } else {
        // The warning names the path as it was handed in: for a link that is the link, not its
        // target.
        QCOMPARE(capture.warnings(), QStringList{QStringLiteral("UserIconDialog: %1 is not a regular file, not read").arg(fileName)});
    }
}

void IconSelectWidgetTest::painting()
{
    // Black makes the veil easy to compute: white at alpha 150 over 0 gives 150 in each channel.
    const auto stage = stageWithImage(QSize(400, 500), filledImage(QSize(400, 400), qRgb(0, 0, 0)));
    QVERIFY(stage->waitForExposed());
    IconSelectWidget *widget = stage->widget();
    const QImage shot = widget->grab().toImage();

    // Clear inside the circle; veiled white (alpha 150) between the circle
    // and the picture's border; green on the square's outline; the handles
    // in the highlight colour.
    QVERIFY2(closeTo(shot.pixel(200, 250), qRgb(0, 0, 0), 0), describe(shot.pixel(200, 250)).constData());
    // This point is 170 pixels left of and above the centre, about 240 away, so outside the circle
    // of radius 200 but still within the square. The next one mirrors it at the bottom right.
    QVERIFY2(closeTo(shot.pixel(30, 80), qRgb(150, 150, 150), 2), describe(shot.pixel(30, 80)).constData());
    QVERIFY2(closeTo(shot.pixel(370, 420), qRgb(150, 150, 150), 2), describe(shot.pixel(370, 420)).constData());
    // Lies on the top outline between two handles, as (1, 150) does on the left one; a handle
    // there would hide the green.
    QVERIFY2(closeTo(shot.pixel(100, 51), green, 0), describe(shot.pixel(100, 51)).constData());
    QVERIFY2(closeTo(shot.pixel(1, 150), green, 0), describe(shot.pixel(1, 150)).constData());
    const QRgb highlight = widget->palette().color(QPalette::Highlight).rgb();
    for (const QPoint &handle : {QPoint(5, 55), QPoint(200, 58), QPoint(394, 444), QPoint(8, 250)}) {
        QVERIFY2(closeTo(shot.pixel(handle), highlight, 0), describe(shot.pixel(handle)).constData());
    }
}

void IconSelectWidgetTest::paintingOutlinesVeil()
{
    // The veil is stroked with the painter's first pen, thin and in the
    // widget's foreground colour: a blue line along the picture's border.
    // 400 x 200 in 400 x 400 is drawn from (0, 100) to (399, 299), with the
    // selection well inside it, from x 100 to 299.
    const auto stage = stageWithImage(QSize(400, 400), filledImage(QSize(400, 200), qRgb(0, 0, 0)));
    IconSelectWidget *widget = stage->widget();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    // Set before the widget is grabbed, since the pen takes its colour from the palette in use at
    // that moment.
    widget->setPalette(palette);
    QVERIFY(stage->waitForExposed());
    const QImage shot = widget->grab().toImage();

    // One point on each side of the picture, all left or right of the selection's columns, so
    // neither the green outline nor a handle covers them.
    for (const QPoint &border : {QPoint(0, 200), QPoint(50, 100), QPoint(50, 299), QPoint(399, 200)}) {
        const QRgb pixel = shot.pixel(border);
        // The veil over black is grey, with red and blue equal, so a surplus of blue can only come
        // from the line. The margin leaves room for a line that is blended with what lies below
        // it.
        QVERIFY2(qBlue(pixel) > qRed(pixel) + 40, describe(pixel).constData());
    }
    // Beside it, the veil alone.
    for (const QPoint &veil : {QPoint(3, 200), QPoint(50, 103)}) {
        QVERIFY2(closeTo(shot.pixel(veil), qRgb(150, 150, 150), 2), describe(shot.pixel(veil)).constData());
    }
}

void IconSelectWidgetTest::paintingFollowsTransformations()
{
    // The drawn picture is kept scaled between repaints; a transformation
    // that keeps its size must still show.
    const auto stage = stageWithImage(QSize(200, 200), quadrantImage(QSize(200, 200)));
    QVERIFY(stage->waitForExposed());
    IconSelectWidget *widget = stage->widget();
    // This grab also makes the widget paint once, so a scaled copy exists before the picture is
    // transformed.
    QCOMPARE(quadrantColours(widget->grab().toImage()), (QList<QRgb>{red, green, blue, yellow}));

    widget->rotateClockwise();
    QCOMPARE(quadrantColours(widget->grab().toImage()), (QList<QRgb>{blue, red, yellow, green}));

    // Works on the turned picture, not on the first one: blue, red, yellow, green with left and
    // right swapped gives red, blue, green, yellow.
    widget->horizontalMirror();
    QCOMPARE(quadrantColours(widget->grab().toImage()), (QList<QRgb>{red, blue, green, yellow}));

    // A new picture of the same size is the last case in which a copy kept by size alone would go
    // stale.
    widget->setImage(filledImage(QSize(200, 200), yellow));
    QCOMPARE(quadrantColours(widget->grab().toImage()), (QList<QRgb>{yellow, yellow, yellow, yellow}));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(IconSelectWidgetTest)

#include "iconselectwidgettest.moc"
