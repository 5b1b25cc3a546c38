/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Runs with LANGUAGE=x-test and a catalogue whose translations read
// "xx<source text>xx", the filter items' "xx<text> of filterxx"
// (data/x-test.po).

#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QTest>

namespace
{
// An untranslated string lacks the marks and so fails its comparison: "Filter" is expected as
// "xxFilterxx".
QString xx(const QString &text)
{
    return QStringLiteral("xx") + text + QStringLiteral("xx");
}

// The suffix goes inside the marks, as it is part of the translation: "All" becomes "xxAll of
// filterxx". A filter text that shows its plain translation "xxAllxx" therefore fails as well.
QStringList filterTexts(const char *spaceSeparated)
{
    QStringList texts;
    for (const QString &text : names(spaceSeparated)) {
        texts.append(xx(text + QStringLiteral(" of filter")));
    }
    return texts;
}

QStringList itemTexts(const QWidget &dialog, const QString &comboBoxName)
{
    const auto *comboBox = dialog.findChild<QComboBox *>(comboBoxName);
    QStringList texts;
    // Without such a combo box the loop ends at once and the list stays empty, so the caller's
    // comparison fails instead of a null pointer being read.
    for (int index = 0; comboBox && index < comboBox->count(); ++index) {
        texts.append(comboBox->itemText(index));
    }
    return texts;
}

// Null without the field, which differs from the marked text the callers expect.
QString placeholder(const QWidget &dialog)
{
    const auto *lineEdit = dialog.findChild<QLineEdit *>(QStringLiteral("filterLineEdit"));
    return lineEdit ? lineEdit->placeholderText() : QString();
}
}

class SelectDialogTranslationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void userSelectDialog();
    void groupSelectDialog();
};

void SelectDialogTranslationTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // Checked before any dialog is built: a run without the environment stops here with this
    // advice, and not with a mismatch for each text.
    QVERIFY2(qgetenv("LANGUAGE") == "x-test", "run through ctest, which sets LANGUAGE=x-test and XDG_DATA_DIRS for the test catalogue");
    QVERIFY(loadAccountDatabases(QStringLiteral("dialogs")));
}

void SelectDialogTranslationTest::userSelectDialog()
{
    // Never shown: the title, placeholder and items are read straight from the constructed dialog.
    const UserSelectDialog dialog;
    QCOMPARE(dialog.windowTitle(), xx(QStringLiteral("Select Users")));
    QCOMPARE(placeholder(dialog), xx(QStringLiteral("Filter")));
    QCOMPARE(itemTexts(dialog, QStringLiteral("userFilterComboBox")), filterTexts("All Ordinary System Administrators Selected Unselected"));
}

void SelectDialogTranslationTest::groupSelectDialog()
{
    const GroupSelectDialog dialog;
    QCOMPARE(dialog.windowTitle(), xx(QStringLiteral("Select Groups")));
    QCOMPARE(placeholder(dialog), xx(QStringLiteral("Filter")));
    // The order of the items counts too. Unlike the user dialog's, this list has no
    // "Administrators".
    QCOMPARE(itemTexts(dialog, QStringLiteral("groupFilterComboBox")), filterTexts("All Ordinary System Selected Unselected"));
}

// Widgets need a QApplication, so the guiless main would not do here.
QTEST_MAIN(SelectDialogTranslationTest)

#include "selectdialogtranslationtest.moc"
