/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Runs with LANGUAGE=x-test and a catalogue in which every text reads
// "xx<source text>xx" (data/x-test.po).

#include <KelmoUsersQt/usericondialog.h>

#include "systemfixture.h"

#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{
// Builds the text the test catalogue returns for a source text: "Open file" becomes "xxOpen
// filexx". A text that was never passed through translation lacks the marks and so fails the
// comparison.
QString xx(const char *text)
{
    return QStringLiteral("xx") + QLatin1String(text) + QStringLiteral("xx");
}
}

// Checks that the dialog's texts come from the catalogue. formTexts() looks at one button per data
// row, while fileDialogTexts() opens the nested file dialog and reads its texts from a timer.
class UserIconDialogTranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formTexts_data();
    void formTexts();
    void fileDialogTexts();
};

void UserIconDialogTranslationTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // A failure here keeps the other test functions from running, as each of them expects the
    // marked texts.
    QVERIFY2(qgetenv("LANGUAGE") == "x-test", "run through ctest, which sets LANGUAGE=x-test and XDG_DATA_DIRS for the test catalogue");
}

void UserIconDialogTranslationTest::formTexts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");

    QTest::newRow("fileButton") << QStringLiteral("fileButton") << xx("Open file");
    QTest::newRow("clipboardButton") << QStringLiteral("clipboardButton") << xx("Paste from clipboard");
    QTest::newRow("selectAllButton") << QStringLiteral("selectAllButton") << xx("Reset selection");
    QTest::newRow("rotateClockwiseButton") << QStringLiteral("rotateClockwiseButton") << xx("Rotate clockwise");
    QTest::newRow("rotateCounterClockwiseButton") << QStringLiteral("rotateCounterClockwiseButton") << xx("Rotate counterclockwise");
    QTest::newRow("horizontalMirrorButton") << QStringLiteral("horizontalMirrorButton") << xx("Mirror horizontally");
    QTest::newRow("verticalMirrorButton") << QStringLiteral("verticalMirrorButton") << xx("Mirror vertically");
}

void UserIconDialogTranslationTest::formTexts()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);

    UserIconDialog dialog;
    QCOMPARE(dialog.windowTitle(), xx("Select User Icon"));
    auto *button = dialog.findChild<QToolButton *>(objectName);
    // findChild() returns null when no button has this object name, so the row has to end here
    // before the pointer is used.
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), text);
}

void UserIconDialogTranslationTest::fileDialogTexts()
{
    UserIconDialog dialog;
    QString title;
    QStringList nameFilters;
    // The texts are compared straight after click(), so they must be collected while click() is
    // still running. Only a timer started beforehand gets a turn then.
    auto *timer = new QTimer(&dialog);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, [&] {
        auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Nothing modal, another kind of window or a dialog not yet shown leaves the timer
        // running, and the next tick looks again 10 ms later.
        if (!fileDialog || !fileDialog->isVisible()) {
            return;
        }
        timer->stop();
        title = fileDialog->windowTitle();
        nameFilters = fileDialog->nameFilters();
        // Closes the file dialog without a choice, so that click() can return.
        fileDialog->reject();
    });
    timer->start();
    dialog.findChild<QToolButton *>(QStringLiteral("fileButton"))->click();

    QCOMPARE(title, xx("Select Image"));
    // Only the word "Images" is translated. The patterns stand outside the marks, so a translation
    // cannot change which files are offered.
    QCOMPARE(nameFilters, QStringList{QStringLiteral("xxImagesxx (*.png *.xpm *.jpg *.jpeg *.icon *.svg)")});
}

QTEST_MAIN(UserIconDialogTranslationTest)

#include "usericondialogtranslationtest.moc"
