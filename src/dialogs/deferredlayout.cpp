/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "deferredlayout.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTreeView>

#include <algorithm>

DeferredLayout::DeferredLayout(QTreeView *view)
    : QObject(view)
    , m_view(view)
    , m_headerViewport(view->header()->viewport())
{
    view->installEventFilter(this);
    m_headerViewport->installEventFilter(this);
}

bool DeferredLayout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view) {
        switch (type) {
        case QEvent::StyleChange:
            return hold(watched, type);
        case QEvent::Resize:
            release();
            break;
        case QEvent::Show:
            release();
            // Lays the rows out if nothing has since they last changed, and
            // fits the names of the rows in sight.
            m_view->resizeColumnToContents(0);
            break;
        default:
            break;
        }
    } else if (watched == m_headerViewport && (type == QEvent::FontChange || type == QEvent::StyleChange)) {
        return hold(watched, type);
    }
    return false;
}

bool DeferredLayout::hold(QObject *watched, QEvent::Type type)
{
    // The view is not yet visible while it gets the events of its showing.
    if (m_view->isVisible() || m_releasing) {
        return false;
    }
    const std::pair<QPointer<QObject>, QEvent::Type> held(watched, type);
    if (!m_held.contains(held)) {
        m_held.append(held);
    }
    return true;
}

void DeferredLayout::release()
{
    // Taken first: each event may bring the next of its kind.
    QList<std::pair<QPointer<QObject>, QEvent::Type>> held = std::exchange(m_held, {});
    // The view's own first: its style change lays the rows out, after which
    // the header's changes find no layout pending.
    std::stable_partition(held.begin(), held.end(), [this](const std::pair<QPointer<QObject>, QEvent::Type> &event) {
        return event.first == m_view;
    });
    const QScopedValueRollback<bool> releasing(m_releasing, true);
    for (const auto &[receiver, type] : std::as_const(held)) {
        if (receiver) {
            QEvent event(type);
            QCoreApplication::sendEvent(receiver, &event);
        }
    }
}
