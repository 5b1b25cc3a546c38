/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_DEFERREDLAYOUT_H
#define KELMOUSERSQT_DEFERREDLAYOUT_H

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

#include <utility>

class QTreeView;

/**
 * Keeps a selection dialog's view from laying out its rows while it is
 * hidden, so that each opening lays them out once, whatever the tool set
 * on the dialog before show().
 *
 * A layout asks the model for the flags of every row, and a user model for
 * a group asks the passwd database in each of those calls: over the files,
 * a layout of ten thousand rows takes seconds. Qt holds back the layouts
 * that a model reset or a font change schedules until the view is shown;
 * but the view lays out at once when its style changes, and when its
 * header's font or style changes while a layout is pending (the header
 * then has the view bring its geometry up to date, which lays out first).
 * This filter holds those events back while the view is hidden and hands
 * them on when it is next resized or shown, just before the layout of the
 * opening, which they then join. Each of them is worked out again from the
 * font and style in use when it arrives, so one of a kind stands for all
 * those held back.
 *
 * When the view is shown, its name column is fitted to the rows then
 * visible.
 */
class DeferredLayout : public QObject
{
public:
    /// Watches @p view and its header, as the view's child.
    explicit DeferredLayout(QTreeView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hold(QObject *watched, QEvent::Type type);
    void release();

    QTreeView *m_view;
    QPointer<QWidget> m_headerViewport;
    QList<std::pair<QPointer<QObject>, QEvent::Type>> m_held;
    bool m_releasing = false;
};

#endif
