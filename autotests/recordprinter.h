/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_RECORDPRINTER_H
#define KELMOUSERSQT_RECORDPRINTER_H

// Lets QCOMPARE print the records it compares, and QtTest tables hold them.

#include <KelmoUsersQt/groupinfo.h>

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(GroupInfo)

namespace QTest
{
template<>
inline char *toString(const GroupInfo &group)
{
    const QString text = QStringLiteral("GroupInfo(%1, %2, [%3])").arg(group.name()).arg(group.gid()).arg(group.users().join(QLatin1Char(',')));
    return qstrdup(text.toUtf8().constData());
}
}

#endif
