/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Run with the echoing libgost.so.2 of echogostcrypt.cpp: what the library
// hands to gost_crypt, and what it makes of the answer.

#include <KelmoUsersQt/userutils.h>

#include "warningcapture.h"

#include <QRegularExpression>
#include <QTest>

class GostCallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void settingAndKey_data();
    void settingAndKey();
    void failureIsEmpty_data();
    void failureIsEmpty();
};

void GostCallTest::initTestCase()
{
    const QString probe = UserUtils::saltPassword(QStringLiteral("probe"), true);
    QVERIFY2(probe.endsWith(QLatin1String("$probe")),
             qPrintable(QStringLiteral("the echoing libgost.so.2 should be on LD_LIBRARY_PATH, got \"%1\"").arg(probe)));
}

void GostCallTest::settingAndKey_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << QStringLiteral("secret");
    QTest::newRow("empty") << QString();
    QTest::newRow("non-ASCII") << QStringLiteral("пароль Größe € 𝄞");
    QTest::newRow("punctuation") << QStringLiteral("pa$$:w*rd'\"\\");
}

void GostCallTest::settingAndKey()
{
    QFETCH(QString, password);

    WarningCapture capture;
    const QString echoed = UserUtils::saltPassword(password, true);
    QCOMPARE(capture.warnings(), QStringList());

    // The setting: the prefix, 16 salt characters and "$", 32 in all; then
    // the key, which makes the way back unchanged only if the library sent
    // UTF-8 and read the answer as UTF-8.
    static const QRegularExpression setting(QStringLiteral("^\\$gost12512hash\\$[A-Za-z./0-9]{16}\\$"));
    QVERIFY2(setting.match(echoed).hasMatch(), qPrintable(echoed));
    QCOMPARE(echoed.mid(32), password);
}

void GostCallTest::failureIsEmpty_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("null") << QStringLiteral("null");
    QTest::newRow("failure token") << QStringLiteral("token");
}

void GostCallTest::failureIsEmpty()
{
    QFETCH(QString, password);

    WarningCapture capture;
    QCOMPARE(UserUtils::saltPassword(password, true), QString());
    QCOMPARE(capture.warnings(), QStringList());
}

QTEST_GUILESS_MAIN(GostCallTest)

#include "gostcalltest.moc"
