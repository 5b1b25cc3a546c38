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
 * Both models are built one after the other on a single worker thread
 * (their constructors read every account and group), then handed over to
 * the thread that called start(). Reading only the records there would not
 * help: a model's constructor reads them all again. The library's account
 * lookups may run on several threads at once, so the GUI thread may look
 * accounts up meanwhile (UserInfo::getUser() and the like); but a model
 * belongs to the worker until loaded(), and only then may views be attached
 * to it.
 *
 * The models' constructors also look icons up by theme name, in a cache of
 * Qt's that is not guarded. start() fills it with those icons first, and the
 * caller keeps the GUI thread away from QIcon::fromTheme() until loaded()
 * arrives; MainWindow shows nothing but a "Loading…" page meanwhile.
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
