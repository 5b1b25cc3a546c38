/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_ACCOUNTLOADER_H
#define KELMOUSERSDEMO_ACCOUNTLOADER_H

#include <QObject>

class GroupListModel;
class QThread;
class UserListModel;

/**
 * Builds the account and group models away from the GUI thread, so that a
 * window over ten thousand accounts keeps painting while they load.
 *
 * The account lookups of the library use libc's non-reentrant passwd and
 * group functions, whose results live in shared buffers: while the worker
 * enumerates, nothing else in the process may look an account up. Both
 * models are therefore built one after the other on a single worker thread
 * (their constructors read every account and group), then handed over to
 * the thread that called start(). Reading only the records there would not
 * help: a model's constructor reads them all again. Only after loaded() may
 * views be attached: a view asks the models' flags(), which may call
 * getpwnam().
 *
 * The models' constructors also look icons up by theme name, in a cache of
 * Qt's that is not guarded. start() fills it with those icons first, and the
 * caller keeps the GUI thread away from account lookups and from
 * QIcon::fromTheme() until loaded() arrives; MainWindow shows nothing but a
 * "Loading…" page meanwhile.
 */
class AccountLoader : public QObject
{
    Q_OBJECT

public:
    explicit AccountLoader(QObject *parent = nullptr);
    ~AccountLoader() override;

    /// Starts the worker; does nothing while one is running.
    void start();

    /// @return whether a worker is running
    bool isRunning() const;

Q_SIGNALS:
    /**
     * Both models are ready and belong to the thread that called start();
     * the receiver owns them (they have no parent).
     */
    void loaded(UserListModel *users, GroupListModel *groups);

private:
    void finish();

    QThread *m_thread = nullptr;
    UserListModel *m_users = nullptr;
    GroupListModel *m_groups = nullptr;
};

#endif
