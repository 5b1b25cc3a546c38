/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountrows.h"

#include <KLocalizedString>

#include <QIconEngine>
#include <QMetaEnum>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>

namespace
{
// Paints an icon and, over its lower right quarter, an emblem, at any size
// the view asks for, so that the theme's own pictures of both are used.
class EmblemIconEngine : public QIconEngine
{
public:
    EmblemIconEngine(const QIcon &icon, const QIcon &emblem)
        : m_icon(icon)
        , m_emblem(emblem)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
        const int side = qMin(rect.width(), rect.height()) / 2;
        const QRect corner(rect.right() + 1 - side, rect.bottom() + 1 - side, side, side);
        m_emblem.paint(painter, corner, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override
    {
        return new EmblemIconEngine(m_icon, m_emblem);
    }

    QString key() const override
    {
        return QStringLiteral("KelmoEmblemIconEngine");
    }

private:
    const QIcon m_icon;
    const QIcon m_emblem;
};
}

namespace AccountRows
{
QIcon otherSourceIcon(const QIcon &icon)
{
    // A group of networked machines, as the themes draw a directory's
    // domain; "emblem-shared" where a theme lacks it.
    const QIcon emblem = QIcon::fromTheme(QStringLiteral("network-workgroup"), QIcon::fromTheme(QStringLiteral("emblem-shared")));
    if (emblem.isNull()) {
        return icon;
    }
    return QIcon(new EmblemIconEngine(icon, emblem));
}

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
