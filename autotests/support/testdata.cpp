/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "testdata.h"

#include "systemfixture.h"

#include <QFile>

// Reads files below the compile-time test data directory and feeds them to the system fixture, so
// that a test can swap both account databases with one call.
QByteArray testData(const QString &relativePath)
{
    QFile file(QStringLiteral(KELMO_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing test data %s", qPrintable(file.fileName()));
    }
    return file.readAll();
}

bool loadAccountDatabases(const QString &directory)
{
    // The reset comes first because it would undo the writes; && stops at the first failure, which
    // can leave passwd replaced but not group.
    return SystemFixture::reset() && SystemFixture::writePasswd(testData(directory + QStringLiteral("/passwd")))
        && SystemFixture::writeGroup(testData(directory + QStringLiteral("/group")));
}

QStringList names(const char *spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
