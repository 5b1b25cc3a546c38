/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LIMITSTESTHELPERS_H
#define KELMOUSERSQT_LIMITSTESTHELPERS_H

#include <KelmoUsersQt/limitsparser.h>

#include "testdata.h"

#include <QStringList>
#include <QTest>
#include <QVariant>

/// A value as "int 5", "text /srv" or "null" (no value at all: an invalid
/// QVariant), so that 5 and "5" differ. Not by isNull(), which Qt 5 and
/// Qt 6 answer differently for an empty text.
inline QString describeValue(const QVariant &value)
{
    if (!value.isValid()) {
        return QStringLiteral("null");
    }
    if (value.userType() == QMetaType::Int) {
        return QStringLiteral("int ") + QString::number(value.toInt());
    }
    if (value.userType() == QMetaType::QString) {
        return QStringLiteral("text ") + value.toString();
    }
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString());
}

/// One record as "domain|type|item|value|valueType".
inline QString describeField(const LimitsField &field)
{
    return QStringList{field.domain, field.type, field.item, describeValue(field.value), QString::number(field.valueType)}.join(QLatin1Char('|'));
}

inline QStringList describeFields(const QList<LimitsField> &fields)
{
    QStringList lines;
    for (const LimitsField &field : fields) {
        lines.append(describeField(field));
    }
    return lines;
}

#endif
