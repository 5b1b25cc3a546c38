/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// An image plugin of the tests' own, for a format "kelmopic" that no Qt
// ships: files that begin with "KELMOPIC" decode to 32 x 32 blue pixels,
// with the size told before decoding, as a plugin of another format would.

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>

namespace
{
const QByteArray magic("KELMOPIC");
const QSize pictureSize(32, 32);

bool startsWithMagic(QIODevice *device)
{
    return device && device->peek(magic.size()) == magic;
}
}

class OtherFormatHandler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        return startsWithMagic(device());
    }

    bool read(QImage *image) override
    {
        if (!startsWithMagic(device())) {
            return false;
        }
        device()->read(magic.size());
        *image = QImage(pictureSize, QImage::Format_RGB32);
        image->fill(Qt::blue);
        return true;
    }

    bool supportsOption(ImageOption option) const override
    {
        return option == Size;
    }

    QVariant option(ImageOption option) const override
    {
        return option == Size ? QVariant(pictureSize) : QVariant();
    }
};

class OtherFormatPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "otherformatplugin.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == "kelmopic") {
            return CanRead;
        }
        return format.isEmpty() && startsWithMagic(device) ? CanRead : Capabilities();
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new OtherFormatHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("kelmopic") : format);
        return handler;
    }
};

#include "otherformatplugin.moc"
