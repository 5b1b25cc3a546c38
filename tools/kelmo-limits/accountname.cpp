/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountname.h"

#include <KelmoUsersQt/sessionlimits.h>

#include <QFile>

QByteArray AccountName::argumentBytes(int argc, char **argv, const QString &argument)
{
    // Qt decodes the arguments in the locale's encoding, which loses a byte
    // that is not part of a character of it.
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == argument) {
            return QByteArray(argv[i]);
        }
    }
    return QFile::encodeName(argument);
}

QString AccountName::libraryName(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString AccountName::displayName(const QString &name)
{
    return SessionLimits::fromLocalBytes(name.toLatin1());
}
