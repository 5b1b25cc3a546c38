/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMLINES_H
#define KELMOUSERSQT_PAMLINES_H

#include <QByteArray>
#include <QList>
#include <QString>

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
