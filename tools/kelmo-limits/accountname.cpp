/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountname.h"

#include <QFile>

QString AccountName::libraryName(const QString &argument)
{
    return QString::fromLatin1(QFile::encodeName(argument));
}

QString AccountName::displayName(const QString &name)
{
    return QString::fromUtf8(name.toLatin1());
}
