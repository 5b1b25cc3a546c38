/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The pictures the icon dialog takes in, as the bytes of a file or of the
// clipboard: whatever a header claims, nothing decoded may pass the bound,
// and turning what was read must stay within a few times its size.
// libFuzzer's -rss_limit_mb (2048 by default) stands for the memory bound:
// a picture bomb that got past the reader would exceed it.
//
// Input: the bytes of one picture, of any format Qt reads.

#include "fuzzsupport.h"
#include "picturereader.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTransform>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::useOffscreenPlatform();
    // Qt's image plugins are found through the application; kept to the end.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application)
    FuzzSupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QMimeData mimeData;
    // The type only says that a picture is offered; the reader goes by the
    // content, as it does for a file.
    mimeData.setData(QStringLiteral("image/png"), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const QImage image = PictureReader::readMimeData(&mimeData);
    if (image.isNull()) {
        return 0;
    }
    const qint64 pixels = qint64(image.width()) * image.height();
    KELMO_FUZZ_CHECK(pixels * 4 <= PictureReader::maximumBytes, QByteArray::number(image.width()) + " x " + QByteArray::number(image.height()));
    KELMO_FUZZ_CHECK(image.depth() > 1, "a one-bit picture was not widened");
    const QImage turned = image.transformed(QTransform().rotate(90));
    KELMO_FUZZ_CHECK(turned.width() == image.height() && turned.height() == image.width(), "turning changed the size");
    return 0;
}
