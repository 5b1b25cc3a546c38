/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Run where no usable libgost.so.2 can be found: the GOST scheme must fail
// quietly after one warning, and SHA-512 must go on working.

#include <KelmoUsersQt/userutils.h>

#include "warningcapture.h"

#include <QRegularExpression>
#include <QTest>

class GostMissingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gostFailsWithOneWarning();
    void sha512StillHashes();
};

void GostMissingTest::gostFailsWithOneWarning()
{
    WarningCapture capture;
    const QString first = UserUtils::saltPassword(QStringLiteral("secret"), true);
    if (!first.isEmpty() && capture.warnings().isEmpty()) {
        QSKIP("this machine has a libgost.so.2 of its own");
    }
    QCOMPARE(first, QString());
    const QStringList warnings = capture.warnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.constFirst().startsWith(QLatin1String("UserUtils: unable to load libgost.so.2: ")), qPrintable(warnings.constFirst()));
    // The reason comes from the dynamic loader and names the library.
    QVERIFY2(warnings.constFirst().indexOf(QLatin1String("libgost.so.2"), 40) > 0, qPrintable(warnings.constFirst()));
    // Once a process, so checked here rather than with the other categories
    // in loggingcategoriestest.
    for (const WarningCapture::Message &message : capture.messages()) {
        if (message.type == QtWarningMsg) {
            QCOMPARE(message.category, QStringLiteral("kelmo.users.utils"));
        }
    }

    capture.clear();
    QCOMPARE(UserUtils::saltPassword(QStringLiteral("secret"), true), QString());
    QCOMPARE(UserUtils::saltPassword(QString(), true), QString());
    QCOMPARE(capture.warnings(), QStringList());
}

void GostMissingTest::sha512StillHashes()
{
    WarningCapture capture;
    const QString hash = UserUtils::saltPassword(QStringLiteral("secret"), false);
    static const QRegularExpression shape(QStringLiteral("^\\$6\\$[A-Za-z./0-9]{16}\\$[A-Za-z./0-9]{86}$"));
    QVERIFY2(shape.match(hash).hasMatch(), qPrintable(hash));
    QCOMPARE(capture.warnings(), QStringList());
}

QTEST_GUILESS_MAIN(GostMissingTest)

#include "gostmissingtest.moc"
