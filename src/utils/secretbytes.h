/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SECRETBYTES_H
#define KELMOUSERSQT_SECRETBYTES_H

#include <QByteArray>
#include <QString>

#include <string.h>

/**
 * A password's UTF-8 bytes, wiped when they go: freed unwiped, they would
 * stay readable in the heap, and in a core dump, for as long as nothing
 * else takes that memory.
 */
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text)
        : m_bytes(text.toUtf8())
    {
    }
    ~SecretBytes()
    {
        // The whole allocation: Qt may have written more before it shrank it.
        if (m_bytes.capacity() > 0) {
            explicit_bzero(m_bytes.data(), size_t(m_bytes.capacity()));
        }
    }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *constData() const
    {
        return m_bytes.constData();
    }

private:
    QByteArray m_bytes;
};

#endif
