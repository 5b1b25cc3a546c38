/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "warningcapture.h"

#include <QMutexLocker>

#include <cstdio>

namespace
{
// Guards s_current; a message can arrive from any thread while a capture
// is being created or destroyed.
QBasicMutex s_lock;
WarningCapture *s_current = nullptr;
}

WarningCapture::WarningCapture()
{
    QMutexLocker locker(&s_lock);
    m_outer = s_current;
    s_current = this;
    m_previousHandler = qInstallMessageHandler(&WarningCapture::handleMessage);
}

WarningCapture::~WarningCapture()
{
    QMutexLocker locker(&s_lock);
    Q_ASSERT_X(s_current == this, "WarningCapture", "captures must be destroyed in reverse order of creation");
    qInstallMessageHandler(m_previousHandler);
    s_current = m_outer;
}

QStringList WarningCapture::warnings() const
{
    QMutexLocker locker(&m_mutex);
    QStringList texts;
    for (const Message &message : m_messages) {
        if (message.type == QtWarningMsg) {
            texts.append(message.text);
        }
    }
    return texts;
}

QList<WarningCapture::Message> WarningCapture::messages() const
{
    QMutexLocker locker(&m_mutex);
    return m_messages;
}

void WarningCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_messages.clear();
}

void WarningCapture::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker locker(&s_lock);
        if (s_current) {
            QMutexLocker messagesLocker(&s_current->m_mutex);
            const bool hasContext = context.file || context.line || context.function;
            const QString category = QString::fromLatin1(context.category ? context.category : "default");
            s_current->m_messages.append(Message{type, text, hasContext, category});
            // Nested captures chain to this very function; the handler
            // that was there before all of them is the one to ask.
            const WarningCapture *capture = s_current;
            while (capture->m_outer && capture->m_previousHandler == &WarningCapture::handleMessage) {
                capture = capture->m_outer;
            }
            if (capture->m_previousHandler != &WarningCapture::handleMessage) {
                previous = capture->m_previousHandler;
            }
        }
    }
    // Qt aborts after a fatal message returns; let its text be seen first.
    if (type == QtFatalMsg) {
        if (previous) {
            previous(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        }
    }
}
