/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_WARNINGCAPTURE_H
#define KELMOUSERSQT_WARNINGCAPTURE_H

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/**
 * Collects the Qt messages emitted while it is alive, so that a test can
 * compare warning texts exactly.
 *
 * The constructor installs a message handler and the destructor puts the
 * previous one back. Captured messages are not passed on, except fatal
 * ones, which still reach the previous handler. Captures may be nested
 * (the innermost one gets the messages) but must be destroyed in reverse
 * order of creation. Messages from any thread are collected.
 */
class WarningCapture
{
public:
    /// One captured message, with its type.
    struct Message {
        QtMsgType type;
        QString text;
        /// Whether the message carried a file, line or function.
        bool hasContext;
        /// The logging category, "default" for plain qWarning().
        QString category;
    };

    WarningCapture();
    ~WarningCapture();

    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    /// The text of every QtWarningMsg so far, in order.
    QStringList warnings() const;
    /// Every message so far, of any type, in order.
    QList<Message> messages() const;
    /// Forgets what was captured so far.
    void clear();

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler m_previousHandler = nullptr;
    WarningCapture *m_outer = nullptr;
    mutable QMutex m_mutex;
    QList<Message> m_messages;
};

#endif
