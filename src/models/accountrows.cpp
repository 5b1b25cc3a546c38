/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountrows.h"

#include <KLocalizedString>

#include <QMetaEnum>
#include <QMetaObject>

namespace AccountRows
{
// Small helpers for the account models that need no record type: a range check, the handling of
// one name in the selection set, and the flags and texts of cells. They keep no state and send no
// signals; select() reports a change so that the caller can decide whether to filter again.
bool isRemovableRange(int row, int count, int rowCount)
{
    // In 64 bits, so that a huge count cannot wrap around and pass.
    return row >= 0 && qint64(row) + count <= rowCount;
}

bool select(QSet<QString> &selection, const QString &name, bool selected)
{
    if (selection.contains(name) == selected) {
        return false;
    }
    if (selected) {
        selection.insert(name);
    } else {
        selection.remove(name);
    }
    return true;
}

QVariant checkState(const QSet<QString> &selection, const QString &name)
{
    return int(selection.contains(name) ? Qt::Checked : Qt::Unchecked);
}

Qt::ItemFlags nameFlags(bool selectable)
{
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return selectable ? flags | Qt::ItemIsUserCheckable : flags;
}

int enumKeyCount(const QMetaObject &metaObject, const char *enumName)
{
    // An unknown name gives index -1, and with it an invalid enumerator of 0 keys.
    return metaObject.enumerator(metaObject.indexOfEnumerator(enumName)).keyCount();
}

QString nameHeader()
{
    return i18n("Name");
}

QString systemText(bool system)
{
    return system ? i18n("Yes") : i18n("No");
}
}
