/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountloader.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>

#include <QIcon>
#include <QThread>

AccountLoader::AccountLoader(QObject *parent)
    : QObject(parent)
{
}

AccountLoader::~AccountLoader()
{
    // The worker cannot be interrupted inside libc; a window closed while
    // loading waits for it rather than leaving it to write into freed memory.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    delete m_users;
    delete m_groups;
}

void AccountLoader::start()
{
    if (m_thread) {
        return;
    }
    // The models look their icons up by theme name as they are built. Asked
    // here first, the worker finds them in Qt's icon cache and creates no
    // icon engine of the platform theme away from the GUI thread.
    for (const char *name : {"user", "user-system", "group", "group-system"}) {
        QIcon::fromTheme(QLatin1String(name));
    }
    QThread *target = thread();
    m_thread = QThread::create([this, target] {
        // Made here, so they belong to this thread and may be pushed to
        // the target: only an object's own thread may move it.
        auto *users = new UserListModel;
        users->moveToThread(target);
        auto *groups = new GroupListModel;
        groups->moveToThread(target);
        // Read by finish() only after the thread has ended.
        m_users = users;
        m_groups = groups;
    });
    connect(m_thread, &QThread::finished, this, &AccountLoader::finish);
    m_thread->start();
}

bool AccountLoader::isRunning() const
{
    return m_thread != nullptr;
}

void AccountLoader::finish()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    UserListModel *users = m_users;
    GroupListModel *groups = m_groups;
    m_users = nullptr;
    m_groups = nullptr;
    Q_EMIT loaded(users, groups);
}
