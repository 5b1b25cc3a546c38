/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_RECORDTESTHELPERS_H
#define KELMOUSERSQT_RECORDTESTHELPERS_H

#include <KelmoUsersQt/groupinfo.h>

#include "systemfixture.h"
#include "testdata.h"

#include <QMetaType>
#include <QTest>

// QtTest tables hold records, and QCOMPARE prints the ones it compares.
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
