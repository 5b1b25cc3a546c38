/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLINES_H
#define KELMOUSERSQT_PAMLINES_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>

/**
 * Bytes that another buffer holds (a line of the reader's, a column of a
 * line), compared and searched without a copy; toByteArray() makes one.
 */
class PamBytes
{
public:
    PamBytes() = default;
    PamBytes(const char *data, int size)
        : m_data(data)
        , m_size(size)
    {
    }

    const char *constData() const
    {
        return m_data;
    }
    int size() const
    {
        return m_size;
    }
    bool isEmpty() const
    {
        return m_size == 0;
    }
    char operator[](int i) const
    {
        return m_data[i];
    }
    bool startsWith(char c) const
    {
        return m_size > 0 && m_data[0] == c;
    }
    PamBytes mid(int pos) const
    {
        return PamBytes(m_data + pos, m_size - pos);
    }
    int indexOf(char c) const
    {
        const void *found = m_size > 0 ? std::memchr(m_data, c, size_t(m_size)) : nullptr;
        return found ? int(static_cast<const char *>(found) - m_data) : -1;
    }
    bool operator==(const char *text) const
    {
        // Most comparisons fail at the first byte.
        if (m_size == 0 || m_data[0] != text[0]) {
            return m_size == 0 && text[0] == '\0';
        }
        const size_t length = std::strlen(text);
        return size_t(m_size) == length && std::memcmp(m_data, text, length) == 0;
    }
    bool operator!=(const char *text) const
    {
        return !(*this == text);
    }
    bool operator==(const QByteArray &bytes) const
    {
        return m_size == bytes.size() && std::memcmp(m_data, bytes.constData(), size_t(m_size)) == 0;
    }
    QByteArray toByteArray() const
    {
        return QByteArray(m_data, m_size);
    }

private:
    const char *m_data = "";
    int m_size = 0;
};

/// @p bytes lower-cased as tolower() of the C locale does; where it has a
/// capital letter, the lower-case bytes are kept in @p storage.
PamBytes pamToLower(const PamBytes &bytes, QByteArray &storage);

/**
 * One line as a C reading loop of the module gets it.
 */
struct PamLine {
    /// The bytes read, with the '\n' that ended them, if any.
    QByteArray bytes;
    /// The 1-based number of the line of the file these bytes belong to.
    int number = 0;
};

/**
 * Cuts @p content as the module's reading loop does: by getline() when
 * @p bufferSize is 0, otherwise by fgets() into a buffer of @p bufferSize
 * bytes, which hands a longer line over in pieces of bufferSize - 1 bytes.
 */
QList<PamLine> pamLines(const QByteArray &content, int bufferSize);

/// @p bytes up to the first NUL byte, where the module's string functions end
/// a line.
QByteArray pamCString(const QByteArray &bytes);

/// isspace() of the C locale.
inline bool pamIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// @p bytes with tolower() of the C locale applied to each.
QByteArray pamToLower(const QByteArray &bytes);

/**
 * @p bytes (a file name, a line) as text: UTF-8, where each byte that is
 * not part of a UTF-8 character becomes U+DC80 plus its value (a lone
 * surrogate, which no UTF-8 text holds), so that different bytes give
 * different texts and pamEncodedName() gets them back.
 */
QString pamDecodedName(const QByteArray &bytes);

/// The bytes of a text of pamDecodedName() again.
QByteArray pamEncodedName(const QString &text);

#endif
