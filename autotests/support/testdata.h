/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_TESTDATA_H
#define KELMOUSERSQT_TESTDATA_H

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * The content of autotests/data/@p relativePath, e.g. "models/passwd". A
 * missing file ends the run with qFatal(): it is a fault of the test tree.
 */
QByteArray testData(const QString &relativePath);

/**
 * Resets the system fixture, then puts the "passwd" and "group" files of
 * autotests/data/@p directory in place of /etc/passwd and /etc/group.
 */
bool loadAccountDatabases(const QString &directory);

/// Space-separated names as a list, for short expectations: names("a b").
QStringList names(const char *spaceSeparated);

#endif
