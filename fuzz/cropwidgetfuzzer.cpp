/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The crop widget of the icon dialog through arbitrary sequences of
// pictures, widget sizes, presses, moves, releases, rotations and mirrors,
// with CropDriver's checks after every event.
//
// Input: events one after another, each an opcode byte and its operands:
//   0 picture: width and height (16 bits each; 0 gives a null picture),
//     format byte
//   1 widget size: width and height (16 bits each, up to 2047)
//   2 press, 3 move, 4 release: a button byte (press only), then a point
//   5 to 8 rotate clockwise, counterclockwise, mirror horizontally,
//     vertically; 9 select all; 10 paint
// KELMO_FUZZ_TRACE=1 in the environment prints the events as they happen.
// A point is a byte saying what it is relative to (0 to 7: that handle,
// 8: the selection's top left, 9: the picture's rectangle's top left,
// otherwise the widget's) and two signed 16-bit offsets.

#include "cropdriver.h"
#include "fuzzsupport.h"
#include "iconselectwidget.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace
{
// Reads the input from the front, little-endian; zeros once it runs out.
class ByteReader
{
public:
    ByteReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_left(size)
    {
    }

    template<typename T>
    T take()
    {
        T value = 0;
        const size_t count = std::min(sizeof(T), m_left);
        for (size_t i = 0; i < count; ++i) {
            value = T(value | T(T(m_data[i]) << (8 * i)));
        }
        m_data += count;
        m_left -= count;
        return value;
    }

    bool atEnd() const
    {
        return m_left == 0;
    }

private:
    const uint8_t *m_data;
    size_t m_left;
};

// Large enough for 1 x N pictures with every scale, small enough that
// copying the crop after every event stays quick.
const int maxPictureSide = 20000;
const int maxPictureArea = 1 << 20;
const int maxWidgetSide = 2047;
const int maxEvents = 200;

QPoint point(ByteReader &input, const CropDriver &driver)
{
    const int base = input.take<uint8_t>();
    const int dx = input.take<int16_t>() % 4096;
    const int dy = input.take<int16_t>() % 4096;
    const QPoint offset(dx, dy);
    if (base < 8) {
        return driver.handlePoint(base, 0, 0) + offset;
    }
    if (base == 8) {
        return driver.widget()->selection().topLeft() + offset;
    }
    if (base == 9) {
        return driver.widget()->imageRect().topLeft() + offset;
    }
    return offset;
}

QSize pictureSize(ByteReader &input)
{
    const int width = input.take<uint16_t>() % (maxPictureSide + 1);
    int height = input.take<uint16_t>() % (maxPictureSide + 1);
    if (width > 0 && height > maxPictureArea / width) {
        height = maxPictureArea / width;
    }
    return QSize(width, height);
}

QSize widgetSize(ByteReader &input)
{
    const int width = input.take<uint16_t>() % (maxWidgetSide + 1);
    const int height = input.take<uint16_t>() % (maxWidgetSide + 1);
    return QSize(width, height);
}

CropEvent nextEvent(ByteReader &input, const CropDriver &driver)
{
    CropEvent event;
    const int opcode = input.take<uint8_t>() % 11;
    switch (opcode) {
    case 0:
        event.kind = CropEvent::SetPicture;
        event.size = pictureSize(input);
        event.value = input.take<uint8_t>();
        break;
    case 1:
        event.kind = CropEvent::ResizeWidget;
        event.size = widgetSize(input);
        break;
    case 2:
        event.kind = CropEvent::Press;
        event.value = input.take<uint8_t>();
        event.point = point(input, driver);
        break;
    case 3:
        event.kind = CropEvent::Move;
        event.point = point(input, driver);
        break;
    case 4:
        event.kind = CropEvent::Release;
        event.point = point(input, driver);
        break;
    default:
        event.kind = CropEvent::Kind(CropEvent::RotateClockwise + opcode - 5);
        break;
    }
    return event;
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::useOffscreenPlatform();
    // Kept to the end, and reachable then: the offscreen platform leaves
    // some of its objects behind when the application is destroyed.
    static QApplication *application = new QApplication(*argc, *argv);
    Q_UNUSED(application)
    FuzzSupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // KELMO_FUZZ_TRACE=1 prints the events of an input as they happen.
    static const bool trace = qEnvironmentVariableIsSet("KELMO_FUZZ_TRACE");
    ByteReader input(data, size);
    CropDriver driver;
    QByteArray events;
    for (int i = 0; i < maxEvents && !input.atEnd(); ++i) {
        const CropEvent event = nextEvent(input, driver);
        events += "  " + event.toString().toLatin1() + '\n';
        if (trace) {
            std::fprintf(stderr, "%s\n", qPrintable(event.toString()));
        }
        const QString broken = driver.apply(event);
        if (!broken.isEmpty()) {
            FuzzSupport::fail("events:\n" + events + "broken: " + broken.toLatin1() + "\nstate: " + driver.state().toLatin1());
        }
    }
    return 0;
}
