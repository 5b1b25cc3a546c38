/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"

#include <KelmoUsersQt/usericondialog.h>

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A photo stand-in: smooth gradients, which scaling cannot shortcut the way
// it could a single colour.
QPixmap pictureOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(0.5, Qt::yellow);
    gradient.setColorAt(1, Qt::darkRed);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return QPixmap::fromImage(image);
}

// The dialog at its initial size, shown, with @p size's picture in the crop
// widget, which has been painted once.
struct CropDialog {
    explicit CropDialog(const QSize &size)
    {
        dialog.show();
        dialog.setPixmap(pictureOf(size));
        QApplication::processEvents();
        const auto children = dialog.findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (qstrcmp(child->metaObject()->className(), "IconSelectWidget") == 0) {
                widget = child;
            }
        }
        if (widget) {
            widget->repaint();
        }
    }

    void send(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    UserIconDialog dialog;
    QWidget *widget = nullptr;
};

QSize sizeOf(const benchmark::State &state)
{
    return QSize(int(state.range(0)), int(state.range(1)));
}

void repaint(benchmark::State &state)
{
    CropDialog crop(sizeOf(state));
    if (!crop.widget) {
        state.SkipWithError("no crop widget in the dialog");
        return;
    }
    for (auto _ : state) {
        crop.widget->repaint();
    }
}

void dragStep(benchmark::State &state)
{
    CropDialog crop(sizeOf(state));
    if (!crop.widget) {
        state.SkipWithError("no crop widget in the dialog");
        return;
    }
    // The centre lies inside the selection, the largest centred square of a
    // wide picture, away from its handles: the press starts a move, and the
    // selection has room to go left and right.
    const QPoint centre = crop.widget->rect().center();
    crop.send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    const QImage before = crop.widget->grab().toImage();
    crop.send(QEvent::MouseMove, centre + QPoint(2, 0), Qt::NoButton, Qt::LeftButton);
    if (crop.widget->grab().toImage() == before) {
        state.SkipWithError("the press did not start a move of the selection");
        return;
    }
    int step = 1;
    for (auto _ : state) {
        crop.send(QEvent::MouseMove, centre + QPoint(step++ % 2 ? -2 : 2, 0), Qt::NoButton, Qt::LeftButton);
        crop.widget->repaint();
    }
    crop.send(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}
}

namespace Benchmarks
{
void registerIconBenchmarks()
{
    // Fixed iterations: each run of a function makes a picture of up to 24
    // megapixels and a dialog.
    for (const auto &[width, height] : {std::pair{6000, 4000}, std::pair{600, 400}}) {
        const std::string size = std::to_string(width) + 'x' + std::to_string(height);
        benchmark::RegisterBenchmark(("crop/repaint/" + size).c_str(), &repaint)->Args({width, height})->Iterations(500)->Repetitions(7)->UseRealTime();
        benchmark::RegisterBenchmark(("crop/drag/" + size).c_str(), &dragStep)->Args({width, height})->Iterations(500)->Repetitions(7)->UseRealTime();
    }
}
}
