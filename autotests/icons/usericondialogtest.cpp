/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/usericondialog.h>

#include "picturebytes.h"
#include "residentmemorybound.h"
#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <QBitmap>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

namespace
{
// qRgb() sets alpha to 255, as pixel() does for an RGB32 image, so whole values can be compared
// with ==.
const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);

// What a button of the dialog must look like: the name it is found by, the theme icon it asks for,
// and the text that serves as its label and its tool tip.
struct ToolButton {
    const char *objectName;
    const char *themeIcon;
    const char *text;
};

// The order is that of the button row, left to right: form() compares entry i with layout item i +
// 1. The table also yields the rows of toolButtonTexts_data() and the file names in
// writeIconTheme().
const ToolButton toolButtons[] = {
    {"fileButton", "document-open", "Open file"},
    {"clipboardButton", "edit-paste", "Paste from clipboard"},
    {"selectAllButton", "edit-select-all", "Reset selection"},
    {"rotateClockwiseButton", "object-rotate-right", "Rotate clockwise"},
    {"rotateCounterClockwiseButton", "object-rotate-left", "Rotate counterclockwise"},
    {"horizontalMirrorButton", "object-flip-horizontal", "Mirror horizontally"},
    {"verticalMirrorButton", "object-flip-vertical", "Mirror vertically"},
};

// Red top left, green top right, blue bottom left, yellow bottom right.
QImage quadrantImage(const QSize &size)
{
    // A new QImage is not initialised, so the four rectangles must cover all of it. The right and
    // lower ones take the remainder: a width of 5 splits into 2 and 3.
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

// Red and green give a pixel's own column and row, so that a cut-out shows
// where it came from.
QImage positionImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // A channel holds 0 to 255, so positions repeat after 256 pixels: column 300 gives red
            // 44. The tests read back only columns and rows well below that.
            image.setPixel(x, y, qRgb(x % 256, y % 256, 0));
        }
    }
    return image;
}

// Samples the middle of each quadrant, in the order top left, top right, bottom left, bottom
// right. For a 100 x 100 image these are (25, 25), (75, 25), (25, 75) and (75, 75), far from the
// edges where colours could blend.
QList<QRgb> quadrantColours(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4), image.pixel(3 * w / 4, 3 * h / 4)};
}

// Compares channel by channel and ignores alpha. With a tolerance of 8, an expected 255 accepts
// 247 and up.
bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name from which the format could be taken, so it is named here.
    image.save(&buffer, "PNG");
    return data;
}

// A progressive JPEG of @p size with @p scans scans: the ten of libjpeg's
// progression, and then its last scan again as often as it takes, as a
// file of many identical scans has them.
QByteArray jpegWithScans(const QSize &size, int scans)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(quadrantImage(size));
    const int writtenScans = jpeg.count("\xff\xda");
    const QByteArray endOfImage("\xff\xd9");
    const int lastScan = jpeg.lastIndexOf("\xff\xda");
    const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - endOfImage.size() - lastScan);
    jpeg.chop(endOfImage.size());
    for (int i = writtenScans; i < scans; ++i) {
        jpeg += scan;
    }
    return jpeg + endOfImage;
}

// The PNG of 20000 x 20000 transparent pixels, 1.5 MB.
QByteArray hugePng()
{
    return qUncompress(testData(QStringLiteral("icons/zero-rgba-20000.png.qz")));
}

// A PNG of @p image with @p chunks compressed text chunks of @p textBytes
// each, which libpng inflates in full before the picture's size is known.
QByteArray pngWithText(const QImage &image, int chunks, int textBytes)
{
    // qCompress() puts the length before a zlib stream.
    const QByteArray deflated = qCompress(QByteArray(textBytes, 'a'), 9).mid(4);
    QByteArray texts;
    for (int i = 0; i < chunks; ++i) {
        texts += PictureBytes::pngChunk("zTXt", "Comment" + QByteArray::number(i) + QByteArray(2, '\0') + deflated);
    }
    return PictureBytes::withPngChunkBeforeData(pngData(image), texts);
}

QByteArray icoData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return data;
}

// A bound on resident memory half a gigabyte above what the test holds
// now: a picture that is decoded first and measured after exceeds it.
// Under Valgrind, whose own memory grows by hundreds of megabytes with the
// threads and pages the file dialog touches, it is the 3 GiB of the other
// tests, which only a picture taken in whole exceeds.
qint64 megabytesAboveNow()
{
    if (qEnvironmentVariable("KELMO_MEMCHECK") == QLatin1String("valgrind")) {
        return 3072;
    }
    return ResidentMemoryBound::residentMegabytes() + 512;
}

// Finds the widget by the class name in its meta object, so its type need not be known here. The
// dialog keeps ownership; the result is null if no descendant has exactly that class name.
QWidget *cropWidget(const UserIconDialog &dialog)
{
    const QList<QWidget *> widgets = dialog.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (qstrcmp(widget->metaObject()->className(), "IconSelectWidget") == 0) {
            return widget;
        }
    }
    return nullptr;
}

// Needs a dialog with a "buttonBox" that has an Ok button: the box is dereferenced without a
// check.
QPushButton *okButton(const UserIconDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

// Gives null for an unknown name. Most callers dereference the result directly, so they must pass
// a name the form really has.
QToolButton *toolButton(const UserIconDialog &dialog, const char *objectName)
{
    return dialog.findChild<QToolButton *>(QLatin1String(objectName));
}

// True if @p icon paints nothing at a tool button's size.
bool showsNoPicture(const QIcon &icon)
{
    // A null icon gives a null image of size 0 x 0; the loops then do not run and the icon counts
    // as showing nothing. The conversion makes sure that pixels carry an alpha value.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Delivers the event directly and returns once it is handled. @p button is the one that changed
// and @p buttons those held afterwards: a left press passes left for both, a drag no button and
// left, a release left and no button.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Hands the file dialog that the next modal loop opens to @p handle, which
// should close it. While the dialog stays open, @p handle gets it again at
// every tick (a file dialog may not take a selection before it has listed
// its directory); after ten seconds the dialog is rejected, so that a test
// fails instead of hanging in the modal loop.
void onFileDialog(const std::function<void(QFileDialog *)> &handle)
{
    // On the heap, because it fires in the modal loop, which the caller enters only after this
    // function has returned.
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto *elapsed = new QElapsedTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, handle] {
        // Null while no modal widget is up or while it is of another type; the timer then just
        // ticks on. Hence this function is called before the click that opens the dialog.
        auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fileDialog || !fileDialog->isVisible()) {
            return;
        }
        // The ten seconds count from the first tick that sees the dialog, not from the call of
        // onFileDialog().
        if (!elapsed->isValid()) {
            elapsed->start();
        }
        if (elapsed->hasExpired(10000)) {
            qWarning("the file dialog did not close");
            fileDialog->reject();
        } else {
            handle(fileDialog);
        }
        // Checked after the handler, which may have closed the dialog in this very tick. The
        // handler is then finished with, so one call serves one dialog.
        if (!fileDialog->isVisible()) {
            timer->stop();
            // The timer is still emitting the signal that runs this code, so it may only be
            // deleted later. Once it has stopped, nothing uses the elapsed timer any more.
            timer->deleteLater();
            delete elapsed;
        }
    });
    timer->start();
}

// Picks @p fileName in the file dialog as a user would. If accept() does not close the dialog, the
// handler runs again at the next tick and repeats the whole selection.
void chooseFile(UserIconDialog &dialog, const QString &fileName)
{
    onFileDialog([fileName](QFileDialog *fileDialog) {
        fileDialog->selectFile(fileName);
        // selectFile() leaves the name field alone while that has the focus,
        // and accept() reads the name from there.
        if (auto *nameEdit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            nameEdit->setText(fileName);
        }
        // QFileDialog::accept() is protected; QDialog's is the same slot.
        static_cast<QDialog *>(fileDialog)->accept();
    });
    // The click blocks in the dialog's modal loop, so the handler must be in place before it, and
    // callers can check the outcome as soon as this returns.
    toolButton(dialog, "fileButton")->click();
}

enum class Way {
    File,
    Clipboard,
    SetPixmap,
};

// A picture as another program offers it on the clipboard: its encoded
// bytes under one type, and the picture that Qt's own conversion decodes
// from them when asked for an image, whatever size they claim.
class OfferedPicture : public QMimeData
{
public:
    OfferedPicture(const QString &type, const QByteArray &data)
        : m_type(type)
        , m_data(data)
    {
    }

    QStringList formats() const override
    {
        return {m_type, QStringLiteral("application/x-qt-image")};
    }

    bool hasFormat(const QString &type) const override
    {
        return formats().contains(type);
    }

protected:
#if QT_VERSION_MAJOR >= 6
    QVariant retrieveData(const QString &type, QMetaType preferredType) const override
#else
    QVariant retrieveData(const QString &type, QVariant::Type preferredType) const override
#endif
    {
        Q_UNUSED(preferredType)
        if (type == m_type) {
            return m_data;
        }
        if (type == QLatin1String("application/x-qt-image")) {
            return QImage::fromData(m_data);
        }
        return QVariant();
    }

private:
    QString m_type;
    QByteArray m_data;
};

// Hands @p picture to @p dialog the way @p way says; for SetPixmap, a
// one-bit pixmap of @p size stands in, which a test can make that large.
void handIn(UserIconDialog &dialog, Way way, const QByteArray &picture, const QString &type, const QSize &size)
{
    switch (way) {
    case Way::File:
        QVERIFY(SystemFixture::writeFace(QStringLiteral("picture"), picture));
        chooseFile(dialog, QStringLiteral("/usr/share/nuv/faces/picture"));
        break;
    case Way::Clipboard:
        QApplication::clipboard()->setMimeData(new OfferedPicture(type, picture));
        toolButton(dialog, "clipboardButton")->click();
        break;
    case Way::SetPixmap: {
        QBitmap bitmap(size);
        bitmap.fill(Qt::color1);
        dialog.setPixmap(bitmap);
        break;
    }
    }
}

// Makes a minimal icon theme in @p directory. Without icons it is still a valid theme, but one in
// which every lookup of a button's icon misses. Returns false at the first step that fails.
bool writeIconTheme(const QString &directory, const QString &name, bool withIcons)
{
    const QString themeDirectory = directory + QLatin1Char('/') + name;
    if (!QDir().mkpath(themeDirectory + QStringLiteral("/actions"))) {
        return false;
    }
    QFile index(themeDirectory + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The entry in Directories must match both the section name and the subdirectory made above;
    // the fixed size of 16 fits the images saved below.
    index.write("[Icon Theme]\nName=" + name.toUtf8() + "\nDirectories=actions\n\n[actions]\nSize=16\nType=Fixed\n");
    index.close();
    if (withIcons) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        // Opaque throughout; the pixels of a new image are undefined until filled.
        icon.fill(Qt::darkCyan);
        for (const ToolButton &button : toolButtons) {
            if (!icon.save(themeDirectory + QStringLiteral("/actions/") + QLatin1String(button.themeIcon) + QStringLiteral(".png"))) {
                return false;
            }
        }
    }
    return true;
}
}

Q_DECLARE_METATYPE(Way)

class UserIconDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void form();
    void toolButtonTexts_data();
    void toolButtonTexts();
    void themeIcons();
    void fallbackIcons();
    void initialState();

    void setPixmap();
    void setNullPixmap();
    void transformationButtons_data();
    void transformationButtons();
    void resetSelectionButton();
    void okAndCancel();

    void pasteImage();
    void pasteWithoutImage_data();
    void pasteWithoutImage();

    void fileDialog();
    void fileDialogCancelled();
    void fileChosen();
    void unreadableFileChosen();

    void picturesTooLarge_data();
    void picturesTooLarge();
    void pictureAtTheBound();
    void picturesThatCostWork_data();
    void picturesThatCostWork();
    void picturesWithinTheWorkBound_data();
    void picturesWithinTheWorkBound();
    void pictureCutShort_data();
    void pictureCutShort();
    void formatOfAnotherPlugin_data();
    void formatOfAnotherPlugin();
    void offeredPicture_data();
    void offeredPicture();
};

void UserIconDialogTest::initTestCase()
{
    // The file dialog opens in the faces directory.
    KELMO_REQUIRE_FIXTURE();
}

void UserIconDialogTest::init()
{
    QVERIFY(SystemFixture::reset());
    // The clipboard outlives a single test: a picture left by pasteImage() would otherwise be
    // pasted in the "nothing" row of pasteWithoutImage().
    QApplication::clipboard()->clear();
}

// Walks the layout from the top down: the preview frame, the button row and the button box. Each
// cast is verified before use, so a changed form fails the test rather than crashing it.
void UserIconDialogTest::form()
{
    UserIconDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("UserIconDialog"));
    QCOMPARE(dialog.size(), QSize(460, 483));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select User Icon"));

    auto *verticalLayout = qobject_cast<QVBoxLayout *>(dialog.layout());
    QVERIFY(verticalLayout);
    QCOMPARE(verticalLayout->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(verticalLayout->count(), 3);

    auto *previewFrame = qobject_cast<QFrame *>(verticalLayout->itemAt(0)->widget());
    QVERIFY(previewFrame);
    QCOMPARE(previewFrame->objectName(), QStringLiteral("previewFrame"));
    QCOMPARE(previewFrame->sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    QCOMPARE(previewFrame->minimumSize(), QSize(250, 250));
    QCOMPARE(previewFrame->frameShape(), QFrame::Panel);
    QCOMPARE(previewFrame->frameShadow(), QFrame::Sunken);

    // The crop widget alone fills the frame.
    QWidget *crop = cropWidget(dialog);
    QVERIFY(crop);
    auto *previewLayout = qobject_cast<QHBoxLayout *>(previewFrame->layout());
    QVERIFY(previewLayout);
    QVERIFY(previewLayout->objectName().isEmpty());
    QCOMPARE(previewLayout->count(), 1);
    QCOMPARE(previewLayout->itemAt(0)->widget(), crop);

    auto *horizontalLayout = qobject_cast<QHBoxLayout *>(verticalLayout->itemAt(1)->layout());
    QVERIFY(horizontalLayout);
    QCOMPARE(horizontalLayout->objectName(), QStringLiteral("horizontalLayout"));
    const int buttonCount = int(std::size(toolButtons));
    // Seven buttons and a spacer at each end make nine items; the spacers are items 0 and 8 and
    // keep the buttons centred.
    QCOMPARE(horizontalLayout->count(), buttonCount + 2);
    for (int index : {0, buttonCount + 1}) {
        QSpacerItem *spacer = horizontalLayout->itemAt(index)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(40, 20));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }
    for (int i = 0; i < buttonCount; ++i) {
        // Shifted by one to step over the left spacer.
        auto *button = qobject_cast<QToolButton *>(horizontalLayout->itemAt(i + 1)->widget());
        QVERIFY(button);
        QCOMPARE(button->objectName(), QLatin1String(toolButtons[i].objectName));
    }

    auto *buttonBox = qobject_cast<QDialogButtonBox *>(verticalLayout->itemAt(2)->widget());
    QVERIFY(buttonBox);
    QCOMPARE(buttonBox->objectName(), QStringLiteral("buttonBox"));
    QCOMPARE(buttonBox->orientation(), Qt::Horizontal);
    QCOMPARE(buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void UserIconDialogTest::toolButtonTexts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    for (const ToolButton &button : toolButtons) {
        // The object name is also the row name, so a failure tells which button it concerns.
        QTest::newRow(button.objectName) << QString::fromLatin1(button.objectName) << QString::fromLatin1(button.text);
    }
}

void UserIconDialogTest::toolButtonTexts()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);

    UserIconDialog dialog;
    auto *button = dialog.findChild<QToolButton *>(objectName);
    QVERIFY(button);
    // Layouts are not widgets, so a button in the nested row still has the dialog itself as its
    // parent.
    QCOMPARE(button->parentWidget(), &dialog);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), text);
    QVERIFY(button->isEnabled());
}

void UserIconDialogTest::themeIcons()
{
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QVERIFY(writeIconTheme(themes.path(), QStringLiteral("kelmo-test-full"), true));
    // Set before the dialog is built, so that its icons are looked up in this theme. Replacing the
    // search paths keeps themes installed on the machine out of the result.
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("kelmo-test-full"));

    UserIconDialog dialog;
    for (const ToolButton &button : toolButtons) {
        const QIcon icon = toolButton(dialog, button.objectName)->icon();
        QVERIFY2(!icon.isNull(), button.objectName);
        // name() is the name under which a theme icon was found, so it proves that the picture
        // comes from the theme.
        QCOMPARE(icon.name(), QLatin1String(button.themeIcon));
    }
}

void UserIconDialogTest::fallbackIcons()
{
    // Declared before the dialog, so the theme directory is removed only after the dialog is gone.
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QVERIFY(writeIconTheme(themes.path(), QStringLiteral("kelmo-test-empty"), false));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("kelmo-test-empty"));

    // Without the theme icon, every button but one has an icon that shows
    // no picture, and so shows neither picture nor text; the reset button
    // keeps the null theme icon, and so shows its text.
    UserIconDialog dialog;
    for (const ToolButton &button : toolButtons) {
        const QIcon icon = toolButton(dialog, button.objectName)->icon();
        // An icon that does not come from a theme has no name. With the check for null below, this
        // tells an empty picture from a missing icon.
        QVERIFY2(icon.name().isEmpty(), button.objectName);
        QCOMPARE(icon.isNull(), qstrcmp(button.objectName, "selectAllButton") == 0);
        QVERIFY2(showsNoPicture(icon), button.objectName);
    }
}

void UserIconDialogTest::initialState()
{
    UserIconDialog dialog;
    // OK stays disabled until a picture is set, while Cancel works from the start.
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());

    // The transformation buttons do nothing without a picture.
    for (const char *name : {"selectAllButton", "rotateClockwiseButton", "rotateCounterClockwiseButton", "horizontalMirrorButton", "verticalMirrorButton"}) {
        toolButton(dialog, name)->click();
    }
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
}

void UserIconDialogTest::setPixmap()
{
    UserIconDialog dialog;
    dialog.show();
    // Once shown, the dialog's layout has given the crop widget its real size, on which the scale
    // of the picture depends.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(400, 300))));
    QVERIFY(okButton(dialog)->isEnabled());

    // The largest centred square, about 300 x 300 from column 50; the scale
    // truncations may take a pixel off.
    const QImage crop = dialog.selectedPixmap().toImage();
    QVERIFY2(qAbs(crop.width() - 300) <= 1 && qAbs(crop.height() - 300) <= 1, qPrintable(QStringLiteral("%1 x %2").arg(crop.width()).arg(crop.height())));
    // positionImage() stores the source column in red, so the first pixel tells the left edge of
    // the cut-out: (400 - 300) / 2 = 50. Green tells the top edge, row 0.
    QVERIFY2(qAbs(qRed(crop.pixel(0, 0)) - 50) <= 1, qPrintable(QString::number(qRed(crop.pixel(0, 0)))));
    QVERIFY2(qGreen(crop.pixel(0, 0)) <= 1, qPrintable(QString::number(qGreen(crop.pixel(0, 0)))));
}

// Setting a null pixmap enables OK all the same: the button follows the call, not whether there is
// a picture. unreadableFileChosen() meets the same state.
void UserIconDialogTest::setNullPixmap()
{
    UserIconDialog dialog;
    dialog.setPixmap(QPixmap());
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
}

void UserIconDialogTest::transformationButtons_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QList<QRgb>>("colours");

    // Quadrants of the cut-out of a 200 x 100 picture.
    QTest::newRow("rotateClockwiseButton") << QStringLiteral("rotateClockwiseButton") << QList<QRgb>{blue, red, yellow, green};
    // The other way round, the top right moves to the top left, hence green first.
    QTest::newRow("rotateCounterClockwiseButton") << QStringLiteral("rotateCounterClockwiseButton") << QList<QRgb>{green, yellow, red, blue};
    // The columns change places, the rows stay.
    QTest::newRow("horizontalMirrorButton") << QStringLiteral("horizontalMirrorButton") << QList<QRgb>{green, red, yellow, blue};
    // The rows change places, the columns stay.
    QTest::newRow("verticalMirrorButton") << QStringLiteral("verticalMirrorButton") << QList<QRgb>{blue, yellow, red, green};
}

void UserIconDialogTest::transformationButtons()
{
    QFETCH(QString, objectName);
    QFETCH(QList<QRgb>, colours);

    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPixmap(QPixmap::fromImage(quadrantImage(QSize(200, 100))));
    // The untouched cut-out must match exactly and fixes the starting order; after the click a
    // channel may be off by up to 8.
    QCOMPARE(quadrantColours(dialog.selectedPixmap().toImage()), (QList<QRgb>{red, green, blue, yellow}));

    dialog.findChild<QToolButton *>(objectName)->click();
    const QList<QRgb> actual = quadrantColours(dialog.selectedPixmap().toImage());
    for (int i = 0; i < actual.size(); ++i) {
        QVERIFY(closeTo(actual.at(i), colours.at(i), 8));
    }
}

void UserIconDialogTest::resetSelectionButton()
{
    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A square picture is selected whole, so the size is exactly 200 x 200 before the drag and
    // again after the reset.
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(200, 200))));
    QCOMPARE(dialog.selectedPixmap().size(), QSize(200, 200));

    // Drag the bottom right handle of the full square half-way in.
    QWidget *crop = cropWidget(dialog);
    // The square picture is scaled to the shorter side of the widget and centred. In a widget of
    // 440 x 380, side is 380, topLeft (30, 0), handle (404, 374) and middle (220, 190).
    const int side = qMin(crop->width(), crop->height());
    const QPoint topLeft((crop->width() - side) / 2, (crop->height() - side) / 2);
    // Six pixels in from the corner, so that the press lands on the handle and not outside the
    // selection.
    const QPoint handle = topLeft + QPoint(side - 6, side - 6);
    const QPoint middle = topLeft + QPoint(side / 2, side / 2);
    sendMouse(crop, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    sendMouse(crop, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    sendMouse(crop, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    // The drag leaves about half of the 200 pixels. The limit of 150 allows for rounding, yet
    // fails if the press missed the handle or merely moved the selection.
    QVERIFY(dialog.selectedPixmap().width() < 150);

    toolButton(dialog, "selectAllButton")->click();
    QCOMPARE(dialog.selectedPixmap().size(), QSize(200, 200));
}

void UserIconDialogTest::okAndCancel()
{
    UserIconDialog dialog;
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(100, 100))));
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // Shows the same dialog again, so its result must go from Accepted to Rejected.
    dialog.show();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The crop is kept after a rejection.
    QVERIFY(!dialog.selectedPixmap().isNull());
}

void UserIconDialogTest::pasteImage()
{
    const QImage image = positionImage(QSize(120, 80));
    QApplication::clipboard()->setImage(image);

    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    toolButton(dialog, "clipboardButton")->click();
    QVERIFY(okButton(dialog)->isEnabled());
    const QImage crop = dialog.selectedPixmap().toImage();
    QVERIFY(qAbs(crop.width() - 80) <= 1 && qAbs(crop.height() - 80) <= 1);
    // The cut-out of 120 x 80 is 80 x 80 and starts at column (120 - 80) / 2 = 20.
    QVERIFY(qAbs(qRed(crop.pixel(0, 0)) - 20) <= 1);
}

void UserIconDialogTest::pasteWithoutImage_data()
{
    QTest::addColumn<QString>("text");
    // The null string leaves the clipboard as init() cleared it.
    QTest::newRow("nothing") << QString();
    QTest::newRow("text") << QStringLiteral("not a picture");
}

void UserIconDialogTest::pasteWithoutImage()
{
    QFETCH(QString, text);
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }

    UserIconDialog dialog;
    toolButton(dialog, "clipboardButton")->click();
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());

    // Nor does it replace a picture there is.
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    toolButton(dialog, "clipboardButton")->click();
    // An existing crop survives a paste that finds no picture, unlike a chosen file that cannot be
    // read, which clears it.
    QCOMPARE(dialog.selectedPixmap().size(), QSize(50, 50));
}

void UserIconDialogTest::fileDialog()
{
    UserIconDialog dialog;
    QString title;
    QString directory;
    QStringList nameFilters;
    // This and the other starting values differ from what is expected below, so the test also
    // fails if the handler never runs.
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::Options options = QFileDialog::ReadOnly;
    QWidget *parent = nullptr;
    // Capturing by reference works because the click below returns only after the dialog has
    // closed, while these variables still exist. The values are read before reject() ends the
    // modal loop.
    onFileDialog([&](QFileDialog *fileDialog) {
        title = fileDialog->windowTitle();
        directory = fileDialog->directory().absolutePath();
        nameFilters = fileDialog->nameFilters();
        fileMode = fileDialog->fileMode();
        options = fileDialog->options();
        parent = fileDialog->parentWidget();
        fileDialog->reject();
    });
    toolButton(dialog, "fileButton")->click();

    QCOMPARE(title, QStringLiteral("Select Image"));
    QCOMPARE(directory, QStringLiteral("/usr/share/nuv/faces"));
    QCOMPARE(nameFilters, QStringList{QStringLiteral("Images (*.png *.xpm *.jpg *.jpeg *.icon *.svg)")});
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    QCOMPARE(options, QFileDialog::Options());
    QCOMPARE(parent, &dialog);
}

// Cancelling changes nothing, neither in a dialog without a picture, where OK stays disabled, nor
// in one that has a picture.
void UserIconDialogTest::fileDialogCancelled()
{
    UserIconDialog dialog;
    onFileDialog([](QFileDialog *fileDialog) {
        fileDialog->reject();
    });
    toolButton(dialog, "fileButton")->click();
    QVERIFY(!okButton(dialog)->isEnabled());

    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    // The first handler ended with the first dialog, so the second click needs a new one.
    onFileDialog([](QFileDialog *fileDialog) {
        fileDialog->reject();
    });
    toolButton(dialog, "fileButton")->click();
    QVERIFY(okButton(dialog)->isEnabled());
    QCOMPARE(dialog.selectedPixmap().size(), QSize(50, 50));
}

void UserIconDialogTest::fileChosen()
{
    // Real PNG data this time, since the dialog has to decode the file. Of 64 x 48 the cut-out is
    // 48 x 48 and starts at column (64 - 48) / 2 = 8.
    QVERIFY(SystemFixture::writeFace(QStringLiteral("cat.png"), pngData(positionImage(QSize(64, 48)))));

    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    chooseFile(dialog, QStringLiteral("/usr/share/nuv/faces/cat.png"));
    QVERIFY(okButton(dialog)->isEnabled());
    const QImage crop = dialog.selectedPixmap().toImage();
    QVERIFY(qAbs(crop.width() - 48) <= 1 && qAbs(crop.height() - 48) <= 1);
    QVERIFY(qAbs(qRed(crop.pixel(0, 0)) - 8) <= 1);
}

void UserIconDialogTest::unreadableFileChosen()
{
    // The name passes the dialog's filter, but the content cannot be decoded.
    QVERIFY(SystemFixture::writeFace(QStringLiteral("broken.png"), QByteArrayLiteral("not a picture\n")));

    UserIconDialog dialog;
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    chooseFile(dialog, QStringLiteral("/usr/share/nuv/faces/broken.png"));
    // Choosing such a file is not like cancelling: the null picture takes the place of the one
    // there was, and OK stays enabled.
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());

    // A new dialog starts with OK disabled, so this shows that the choice itself enables it, even
    // without a usable picture.
    UserIconDialog fresh;
    chooseFile(fresh, QStringLiteral("/usr/share/nuv/faces/broken.png"));
    QVERIFY(okButton(fresh)->isEnabled());
    QVERIFY(fresh.selectedPixmap().isNull());
}

void UserIconDialogTest::picturesTooLarge_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("size");

    // Files of a few hundred bytes to a few megabytes whose headers claim
    // gigabytes of pixels; the file name says nothing of the format. The
    // PNG is 20000 x 20000 transparent pixels, 1.5 MB, kept compressed.
    struct Claim {
        const char *name;
        QByteArray picture;
        const char *type;
        QSize size;
    };
    const Claim claims[] = {
        {"jpeg 60000 x 60000", testData(QStringLiteral("icons/hugeclaim-60000.jpg")), "image/jpeg", QSize(60000, 60000)},
        {"jpeg 23000 x 23000", testData(QStringLiteral("icons/hugeclaim-23000.jpg")), "image/jpeg", QSize(23000, 23000)},
        // As large as JPEG goes; 65500^2 wraps around in a 32-bit int.
        {"jpeg 65500 x 65500", testData(QStringLiteral("icons/hugeclaim-65500.jpg")), "image/jpeg", QSize(65500, 65500)},
        {"png 20000 x 20000", qUncompress(testData(QStringLiteral("icons/zero-rgba-20000.png.qz"))), "image/png", QSize(20000, 20000)},
        {"xbm 30000 x 30000", testData(QStringLiteral("icons/hugeclaim-30000.xbm")), "image/xbm", QSize(30000, 30000)},
        // An icon's directory says 16 x 16 of every picture; a PNG inside
        // is decoded at the size of its own header. These 167 bytes end
        // with the PNG's first 145, which are enough to allocate it.
        {"ico of 16 x 16 holding a png of 20000 x 20000, cut short", PictureBytes::icon(hugePng().left(145)), "image/ico", QSize(20000, 20000)},
        {"cur of 256 x 256 holding a png of 20000 x 20000",
         PictureBytes::icon(hugePng(), PictureBytes::Cursor, QSize(256, 256)),
         "image/cur",
         QSize(20000, 20000)},
        // The screen is what the GIF decoder allocates; what is reported
        // before decoding is the frame's 1 x 1.
        {"gif of a 16383 x 16383 screen with a frame of 1 x 1",
         PictureBytes::gif(QSize(16383, 16383), QSize(1, 1), 2, {4, 0, 5}),
         "image/gif",
         QSize(16383, 16383)},
    };
    for (const Claim &claim : claims) {
        QTest::addRow("file, %s", claim.name) << Way::File << claim.picture << QString() << claim.size;
        QTest::addRow("clipboard, %s", claim.name) << Way::Clipboard << claim.picture << QString::fromLatin1(claim.type) << claim.size;
    }
    QTest::newRow("setPixmap, 30000 x 30000") << Way::SetPixmap << QByteArray() << QString() << QSize(30000, 30000);
    // One row past 2^26 pixels.
    QTest::newRow("setPixmap, 8192 x 8193") << Way::SetPixmap << QByteArray() << QString() << QSize(8192, 8193);
}

void UserIconDialogTest::picturesTooLarge()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, picture);
    QFETCH(QString, type);
    QFETCH(QSize, size);

    // Taken in, each of these pictures would need a gigabyte or more;
    // turned away before decoding, none takes more than its own bytes (and
    // the one-bit pixmaps of setPixmap() a few hundred megabytes).
    const ResidentMemoryBound bound(megabytesAboveNow());
    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));

    WarningCapture capture;
    handIn(dialog, way, picture, type, size);
    // As for a broken file: no picture, and OK enabled.
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
    const QString claimed = QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
    const QStringList warnings = capture.warnings();
    // Qt 6's XBM reader allocates the picture while it reads the header, so
    // Qt's own allocation limit turns it away before any size is known.
    const bool refusedByQt =
        QT_VERSION_MAJOR >= 6 && picture.startsWith("#define") && !warnings.filter(QStringLiteral("exceeds the current allocation limit")).isEmpty();
    QVERIFY2(warnings.filter(claimed).size() == 1 || refusedByQt, qPrintable(warnings.join(QLatin1Char('\n'))));

    // What comes after loading takes nothing large either.
    for (const char *button : {"rotateClockwiseButton", "horizontalMirrorButton", "selectAllButton"}) {
        toolButton(dialog, button)->click();
    }
    dialog.grab();
    QVERIFY(dialog.selectedPixmap().isNull());
}

void UserIconDialogTest::pictureAtTheBound()
{
    // 2^26 pixels, as many as a picture may have: 256 MiB at 32 bits, and
    // about as much again while it is turned or cut out.
    const ResidentMemoryBound bound(3072);
    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    WarningCapture capture;
    handIn(dialog, Way::SetPixmap, QByteArray(), QString(), QSize(8192, 8192));
    toolButton(dialog, "rotateClockwiseButton")->click();
    dialog.grab();
    const QImage crop = dialog.selectedPixmap().toImage();
    QCOMPARE(crop.size(), QSize(8192, 8192));
    QCOMPARE(crop.pixel(4096, 4096), qRgb(0, 0, 0));
    QCOMPARE(capture.warnings(), QStringList());
}

void UserIconDialogTest::picturesThatCostWork_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("warning");

    // Files of a few kilobytes that keep a decoder busy for seconds at the
    // picture's full size, and longer the larger they are.
    struct Work {
        const char *name;
        QByteArray picture;
        const char *type;
        const char *warning;
    };
    const Work works[] = {
        // Each scan of a progressive JPEG is a pass over the whole picture.
        {"jpeg of 101 scans", jpegWithScans(QSize(64, 64), 101), "image/jpeg", "has 101 scans, more than a picture may have (100 at most)"},
        // The data of a frame of 10 x 10 pixels, and then the string of the
        // first 13 pixels 100000 times more.
        {"gif that decodes to 13000 times its frame",
         PictureBytes::gif(QSize(10, 10), QSize(10, 10), 8, PictureBytes::runCodes(8, 100, 100000)),
         "image/gif",
         "decodes to 1300100 pixels for a frame of 10 x 10 pixels"},
    };
    for (const Work &work : works) {
        QTest::addRow("file, %s", work.name) << Way::File << work.picture << QString() << QString::fromLatin1(work.warning);
        QTest::addRow("clipboard, %s", work.name) << Way::Clipboard << work.picture << QString::fromLatin1(work.type) << QString::fromLatin1(work.warning);
    }
}

void UserIconDialogTest::picturesThatCostWork()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, picture);
    QFETCH(QString, type);
    QFETCH(QString, warning);

    UserIconDialog dialog;
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    WarningCapture capture;
    handIn(dialog, way, picture, type, QSize());
    // As for a broken file: no picture, and OK enabled.
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
    const QStringList warnings = capture.warnings();
    QVERIFY2(warnings.filter(warning).size() == 1, qPrintable(warnings.join(QLatin1Char('\n'))));
}

void UserIconDialogTest::picturesWithinTheWorkBound_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("type");
    // As Qt decodes the picture itself, or its PNG without the text.
    QTest::addColumn<QImage>("decoded");

    const QImage quadrants = quadrantImage(QSize(40, 30));
    struct Picture {
        const char *name;
        QByteArray picture;
        const char *type;
        QImage decoded;
    };
    const Picture pictures[] = {
        // As many scans as cjpeg and jpegtran write at most.
        {"jpeg of 100 scans", jpegWithScans(QSize(64, 48), 100), "image/jpeg", QImage()},
        {"gif as an encoder writes it", PictureBytes::gif(QSize(64, 48), QSize(64, 48), 2, PictureBytes::runCodes(2, 64 * 48)), "image/gif", QImage()},
        {"ico holding a png", PictureBytes::icon(pngData(quadrants)), "image/ico", QImage()},
        {"cur holding a png", PictureBytes::icon(pngData(quadrants), PictureBytes::Cursor), "image/cur", QImage()},
        {"ico as Qt writes it", icoData(quadrantImage(QSize(32, 32))), "image/ico", QImage()},
        {"png with compressed text", pngWithText(quadrants, 2, 1000), "image/png", QImage()},
        // A hundred texts of 7.9 MB: taken in, the text alone would take
        // gigabytes, in Qt's own decoding too.
        {"png of 40 x 30 with text that inflates to 790 MB", pngWithText(quadrants, 100, 7900000), "image/png", QImage::fromData(pngData(quadrants))},
    };
    for (const Picture &picture : pictures) {
        const QImage decoded = picture.decoded.isNull() ? QImage::fromData(picture.picture) : picture.decoded;
        QTest::addRow("file, %s", picture.name) << Way::File << picture.picture << QString() << decoded;
        QTest::addRow("clipboard, %s", picture.name) << Way::Clipboard << picture.picture << QString::fromLatin1(picture.type) << decoded;
    }
}

void UserIconDialogTest::picturesWithinTheWorkBound()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, picture);
    QFETCH(QString, type);
    QFETCH(QImage, decoded);

    const ResidentMemoryBound bound(3072);
    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPixmap(QPixmap::fromImage(decoded));
    const QImage expected = dialog.selectedPixmap().toImage();
    QVERIFY(!expected.isNull());

    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    WarningCapture capture;
    handIn(dialog, way, picture, type, QSize());
    QCOMPARE(dialog.selectedPixmap().toImage(), expected);
    // libjpeg's own warnings, such as that of a scan sent again, may come.
    const QList<WarningCapture::Message> messages = capture.messages();
    for (const WarningCapture::Message &message : messages) {
        QVERIFY2(message.category != QLatin1String("kelmo.users.icons"), qPrintable(message.text));
    }
}

void UserIconDialogTest::pictureCutShort_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("type");

    // A PNG whose end is a text chunk that claims 2 GiB: libpng allocates
    // and clears the chunk before it finds that the file ends.
    const QByteArray png = pngData(quadrantImage(QSize(40, 30)));
    const QByteArray claim = png.left(png.size() - 12) + QByteArray("\x7f\xff\xff\x00tEXtabc", 11);
    QTest::newRow("file, png") << Way::File << claim << QString();
    QTest::newRow("clipboard, png") << Way::Clipboard << claim << QStringLiteral("image/png");
    QTest::newRow("file, ico holding the png") << Way::File << PictureBytes::icon(claim) << QString();
    QTest::newRow("clipboard, ico holding the png") << Way::Clipboard << PictureBytes::icon(claim) << QStringLiteral("image/ico");
}

void UserIconDialogTest::pictureCutShort()
{
    QFETCH(Way, way);
    QFETCH(QByteArray, picture);
    QFETCH(QString, type);

    const ResidentMemoryBound bound(megabytesAboveNow());
    UserIconDialog dialog;
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    handIn(dialog, way, picture, type, QSize());
    // Unreadable, as a broken file is.
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
}

void UserIconDialogTest::formatOfAnotherPlugin_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("type");

    QTest::newRow("file") << Way::File << QString();
    QTest::newRow("clipboard") << Way::Clipboard << QStringLiteral("image/kelmopic");
}

void UserIconDialogTest::formatOfAnotherPlugin()
{
    QFETCH(Way, way);
    QFETCH(QString, type);

    // Qt reads the format once the plugin is found: there is something to
    // turn away.
    QCoreApplication::addLibraryPath(QStringLiteral(KELMO_OTHER_FORMAT_PLUGINS));
    const QByteArray picture("KELMOPIC");
    QCOMPARE(QImage::fromData(picture).size(), QSize(32, 32));

    UserIconDialog dialog;
    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    WarningCapture capture;
    handIn(dialog, way, picture, type, QSize());
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedPixmap().isNull());
    const QStringList warnings = capture.warnings();
    QVERIFY2(warnings.filter(QStringLiteral("is a kelmopic picture, a format that is not read")).size() == 1, qPrintable(warnings.join(QLatin1Char('\n'))));
}

void UserIconDialogTest::offeredPicture_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("picture");

    QTest::newRow("png") << QStringLiteral("image/png") << pngData(positionImage(QSize(120, 80)));
    // Taken as stored, as Qt's own conversion takes it: EXIF orientation
    // is for files only.
    QTest::newRow("jpeg with EXIF orientation") << QStringLiteral("image/jpeg") << testData(QStringLiteral("icons/exif-rotate90.jpg"));
    QTest::newRow("broken") << QStringLiteral("image/png") << QByteArrayLiteral("not a picture");
}

void UserIconDialogTest::offeredPicture()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, picture);

    // What Qt's clipboard conversion makes of the bytes.
    const QImage decoded = QImage::fromData(picture);
    UserIconDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setPixmap(QPixmap::fromImage(decoded));
    const QImage expected = dialog.selectedPixmap().toImage();

    dialog.setPixmap(QPixmap::fromImage(positionImage(QSize(50, 50))));
    handIn(dialog, Way::Clipboard, picture, type, QSize());
    QVERIFY(okButton(dialog)->isEnabled());
    QCOMPARE(dialog.selectedPixmap().toImage(), expected);
}

// Widgets, the clipboard and modal dialogs need a full QApplication, so the guiless variant would
// not do here.
QTEST_MAIN(UserIconDialogTest)

#include "usericondialogtest.moc"
