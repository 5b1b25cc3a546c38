/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "avatar.h"
#include "picturetab.h"

#include "demotesthelpers.h"
#include "systemfixture.h"

#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userutils.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace
{
// Red on the left half, blue on the right.
QPixmap halves(const QSize &size)
{
    // The format has no alpha channel, so transparency found in an avatar later must come from the
    // rounding and not from the source. A new QImage is uninitialised; the two rectangles below
    // cover it completely.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // The blue part takes the rest of the width, so an odd width leaves no gap: of 5 columns, 2
    // are red and 3 blue.
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    // The painter must let go of the image before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

QColor pixel(const QPixmap &pixmap, int x, int y)
{
    return pixmap.toImage().pixelColor(x, y);
}

QByteArray png(const QPixmap &pixmap)
{
    // PNG is lossless, so the colours survive the trip through the file and can be compared
    // exactly.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

bool isRoundAvatar(const QPixmap &avatar)
{
    // Round means clear in two opposite corners and opaque in the centre. The last pixel is at
    // edge - 1.
    const int edge = Avatar::size;
    return avatar.size() == QSize(edge, edge) && pixel(avatar, 0, 0).alpha() == 0 && pixel(avatar, edge - 1, edge - 1).alpha() == 0
        && pixel(avatar, edge / 2, edge / 2).alpha() == 255;
}
}

// Checks the path from a picture to the round avatar: first Avatar on its own, then PictureTab
// with its three sources, namely placeholder, stock face and dialog. The two-coloured source from
// halves() makes it visible which part of a picture was kept. The stock faces are files in the
// fixture, so a test decides what "random" can find by what it writes there.
class DemoPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void roundAvatar_data();
    void roundAvatar();
    void nullPictureGivesNoAvatar();
    void placeholderUntilPictureChosen();
    void randomStockFace();
    void noStockFaces();
    void pictureFromDialog();
};

void DemoPictureTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void DemoPictureTest::init()
{
    // Removes the faces of the test before; noStockFaces() depends on finding none.
    QVERIFY(SystemFixture::reset());
}

void DemoPictureTest::roundAvatar_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    // Scaled to cover the square, then the middle kept: of a wide picture
    // the middle half of its width, so both halves still show.
    QTest::newRow("square, larger") << QSize(400, 400) << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("square, smaller") << QSize(32, 32) << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("wide") << QSize(400, 100) << QColor(Qt::red) << QColor(Qt::blue);
    // Here the top and bottom are cut off and the full width stays, so the border between the
    // colours remains in the middle.
    QTest::newRow("tall") << QSize(100, 400) << QColor(Qt::red) << QColor(Qt::blue);
}

void DemoPictureTest::roundAvatar()
{
    QFETCH(QSize, size);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    const QPixmap avatar = Avatar::rounded(halves(size));
    QVERIFY(isRoundAvatar(avatar));
    // On the middle row, well inside the circle on either side.
    QCOMPARE(pixel(avatar, 30, 48), left);
    QCOMPARE(pixel(avatar, 66, 48), right);
    // Outside the circle, beside its top.
    QCOMPARE(pixel(avatar, 10, 10).alpha(), 0);
}

void DemoPictureTest::nullPictureGivesNoAvatar()
{
    // Null in, null out: callers can tell that there is no picture by isNull().
    QVERIFY(Avatar::rounded(QPixmap()).isNull());
}

void DemoPictureTest::placeholderUntilPictureChosen()
{
    const QPixmap alice = Avatar::placeholder(QStringLiteral("alice"));
    QVERIFY(isRoundAvatar(alice));

    PictureTab tab;
    tab.setAccountName(QStringLiteral("alice"));
    // QPixmap has no comparison of its own, so the pixels are compared as images.
    QCOMPARE(tab.avatar().toImage(), alice.toImage());
    // Another account, another initial.
    tab.setAccountName(QStringLiteral("bob"));
    QCOMPARE(tab.avatar().toImage(), Avatar::placeholder(QStringLiteral("bob")).toImage());
    // A placeholder that ignored the name would pass both comparisons above; this one would catch
    // it.
    QVERIFY(tab.avatar().toImage() != alice.toImage());
}

void DemoPictureTest::randomStockFace()
{
    // The one face there is, so the random choice has a single outcome. It is in a subdirectory,
    // which the search must enter.
    QVERIFY(SystemFixture::writeFace(QStringLiteral("animals/cat.png"), png(halves(QSize(200, 200)))));
    PictureTab tab;
    tab.setAccountName(QStringLiteral("alice"));
    QVERIFY(tab.showRandomFace());
    QVERIFY(isRoundAvatar(tab.avatar()));
    QCOMPARE(pixel(tab.avatar(), 30, 48), QColor(Qt::red));
    QVERIFY(labelText(&tab, "sourceLabel").contains(UserUtils::userIconPath() + QStringLiteral("/animals/cat.png")));

    // A face, once shown, stays when another account becomes current.
    tab.setAccountName(QStringLiteral("bob"));
    QCOMPARE(pixel(tab.avatar(), 30, 48), QColor(Qt::red));
}

void DemoPictureTest::noStockFaces()
{
    PictureTab tab;
    tab.setAccountName(QStringLiteral("alice"));
    QVERIFY(!tab.showRandomFace());
    // With nothing found the label names the directory that was searched, and the placeholder
    // stays.
    QVERIFY(labelText(&tab, "sourceLabel").contains(UserUtils::userIconPath()));
    QCOMPARE(tab.avatar().toImage(), Avatar::placeholder(QStringLiteral("alice")).toImage());

    // A file that is no picture is said so.
    QVERIFY(SystemFixture::writeFace(QStringLiteral("broken.png"), QByteArrayLiteral("no picture")));
    QVERIFY(!tab.showRandomFace());
    QVERIFY(labelText(&tab, "sourceLabel").contains(QStringLiteral("broken.png")));
}

void DemoPictureTest::pictureFromDialog()
{
    PictureTab tab;
    // The lambda works on the dialog the button opens, and the picture it sets there must come
    // back as the avatar.
    QVERIFY(clickAndAccept<UserIconDialog>(&tab, "chooseButton", [](UserIconDialog *dialog) {
        // As if chosen from a file: the dialog marks its centred square.
        dialog->setPixmap(halves(QSize(300, 100)));
    }));
    const QPixmap avatar = tab.avatar();
    QVERIFY(isRoundAvatar(avatar));
    // Of 300 by 100 the centred square spans x from 100 to 200. The colours meet at 150, so both
    // must show.
    QCOMPARE(pixel(avatar, 30, 48), QColor(Qt::red));
    QCOMPARE(pixel(avatar, 66, 48), QColor(Qt::blue));
}

// Pixmaps need a running QGuiApplication; this macro creates the application before the first
// test.
QTEST_MAIN(DemoPictureTest)

#include "demopicturetest.moc"
