/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "cropdriver.h"
#include "iconselectwidget.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace
{
using SizeMaker = std::function<QSize(QRandomGenerator &)>;

// The events that lead up to a failure, for its message.
const int shownEvents = 25;

// Both ends are included. QRandomGenerator::bounded() leaves out its upper bound, hence the + 1.
// It needs lowest <= highest; with both 0 it draws from bounded(0, 1) and gives 0.
int between(QRandomGenerator &random, int lowest, int highest)
{
    return random.bounded(lowest, highest + 1);
}

// Width and height are drawn independently, so a range of 1 to 1500 also gives very long or flat
// shapes.
QSize anySize(QRandomGenerator &random, int lowest, int highest)
{
    return QSize(between(random, lowest, highest), between(random, lowest, highest));
}

// Picks a pointer position, weighted toward places where a press does something: of eight equal
// draws, three go to a handle, two into the selection, one far away and two in or around the
// widget.
QPoint somewhere(QRandomGenerator &random, const CropDriver &driver)
{
    const QSize size = driver.widget()->size();
    switch (random.bounded(8)) {
    case 0:
    case 1:
    case 2:
        // Onto a handle, or just beside it.
        return driver.handlePoint(random.bounded(8), between(random, -3, 14), between(random, -3, 14));
    case 3:
    case 4: {
        const QRect selection = driver.widget()->selection();
        // The qMax() guards keep the range valid for an empty selection: a width of 0 would ask
        // for 0 to -1, and instead becomes 0 to 0.
        return selection.topLeft() + QPoint(between(random, 0, qMax(0, selection.width() - 1)), between(random, 0, qMax(0, selection.height() - 1)));
    }
    case 5:
        // Far off, past every edge.
        return QPoint(between(random, -3000, 3000), between(random, -3000, 3000));
    default:
        return QPoint(between(random, -20, size.width() + 20), between(random, -20, size.height() + 20));
    }
}

// One roll from 0 to 99 chooses the kind, each limit being the sum of the shares so far: 4
// pictures, 6 resizes, 16 presses, 40 moves, 16 releases, 10 transformations, 5 select-alls and 3
// paints. A roll of 70 is a release. Presses and releases are not paired, so a second press or a
// stray release turns up too.
CropEvent randomEvent(QRandomGenerator &random, const CropDriver &driver, const SizeMaker &pictureSize, const SizeMaker &widgetSize)
{
    CropEvent event;
    const int roll = random.bounded(100);
    if (roll < 4) {
        event.kind = CropEvent::SetPicture;
        // Now and then no picture at all.
        event.size = random.bounded(10) == 0 ? QSize() : pictureSize(random);
        event.value = random.bounded(4);
    } else if (roll < 10) {
        event.kind = CropEvent::ResizeWidget;
        event.size = widgetSize(random);
    } else if (roll < 26) {
        event.kind = CropEvent::Press;
        event.point = somewhere(random, driver);
        event.value = random.bounded(3);
    } else if (roll < 66) {
        event.kind = CropEvent::Move;
        event.point = somewhere(random, driver);
    } else if (roll < 82) {
        event.kind = CropEvent::Release;
        event.point = somewhere(random, driver);
    } else if (roll < 92) {
        // Relies on RotateClockwise and the next three enumerators of CropEvent::Kind having
        // consecutive values. Another kind put among them would be drawn here in place of a
        // transformation.
        event.kind = CropEvent::Kind(CropEvent::RotateClockwise + random.bounded(4));
    } else if (roll < 97) {
        event.kind = CropEvent::SelectAll;
    } else {
        event.kind = CropEvent::Paint;
    }
    return event;
}
}

// Lets a test table column hold a SizeMaker. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SizeMaker)

class CropInvariantsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomEvents_data();
    void randomEvents();
};

void CropInvariantsTest::randomEvents_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("events");
    QTest::addColumn<SizeMaker>("pictureSize");
    QTest::addColumn<SizeMaker>("widgetSize");

    const SizeMaker dialogSized = [](QRandomGenerator &random) {
        return anySize(random, 100, 800);
    };
    // The explicit SizeMaker matters: operator<< stores a value under the type it is given, and a
    // bare lambda would not match the column's type.
    QTest::newRow("varied pictures") << 20261218u << 1500 << SizeMaker([](QRandomGenerator &random) {
        return anySize(random, 1, 1500);
    }) << dialogSized;
    QTest::newRow("tiny pictures") << 4711u << 800 << SizeMaker([](QRandomGenerator &random) {
        return anySize(random, 1, 12);
    }) << dialogSized;
    // Long and thin: drawn a pixel or two wide, or not at all.
    QTest::newRow("1 x N pictures") << 1234567u << 800 << SizeMaker([](QRandomGenerator &random) {
        const QSize size(between(random, 1, 3), between(random, 20, 20000));
        return random.bounded(2) == 0 ? size : size.transposed();
    }) << dialogSized;
    QTest::newRow("huge pictures") << 99u << 300 << SizeMaker([](QRandomGenerator &random) {
        return random.bounded(2) == 0 ? QSize(4000, 3000) : QSize(between(random, 2000, 6000), between(random, 100, 2000));
    }) << dialogSized;
    // Widgets smaller than the minimum size, down to nothing, and large ones.
    QTest::newRow("tiny and large widgets") << 31337u << 1000 << SizeMaker([](QRandomGenerator &random) {
        return anySize(random, 1, 600);
    }) << SizeMaker([](QRandomGenerator &random) {
        // The low range starts at 0, so widgets without any width or height occur as well.
        return random.bounded(2) == 0 ? anySize(random, 0, 60) : anySize(random, 500, 1600);
    });
}

void CropInvariantsTest::randomEvents()
{
    QFETCH(quint32, seed);
    QFETCH(int, events);
    QFETCH(SizeMaker, pictureSize);
    QFETCH(SizeMaker, widgetSize);

    // The one generator feeds sizes, kinds and positions alike, so the seed fixes the whole run.
    // An added or removed draw changes everything that follows it.
    QRandomGenerator random(seed);
    CropDriver driver;
    driver.apply({CropEvent::ResizeWidget, widgetSize(random), QPoint(), 0});
    driver.apply({CropEvent::SetPicture, pictureSize(random), QPoint(), 0});
    QStringList history;
    for (int i = 0; i < events; ++i) {
        // Drawn only after the previous event was applied, because positions depend on the present
        // handles, selection and widget size.
        const CropEvent event = randomEvent(random, driver, pictureSize, widgetSize);
        history.append(event.toString());
        const QString broken = driver.apply(event);
        history.last() += QStringLiteral(" -> ") + driver.state();
        // An empty string means that every check held. The first broken one ends the row, since
        // later events would start from a bad state.
        if (!broken.isEmpty()) {
            // The three strings go into one arg() call, so a percent sign in one of them is not
            // taken for a placeholder. The history is cut to its end: a failure at event 99 shows
            // entries 75 to 99, one at event 3 shows all four.
            const QString message = QStringLiteral("seed %1, event %2: %3\nstate: %4\nlast events:\n  %5")
                                        .arg(seed)
                                        .arg(i)
                                        .arg(broken, driver.state(), history.mid(qMax(0, history.size() - shownEvents)).join(QStringLiteral("\n  ")));
            QFAIL(qPrintable(message));
        }
    }
}

QTEST_MAIN(CropInvariantsTest)

#include "cropinvariantstest.moc"
