/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_JSONWRITER_H
#define KELMOLIMITS_JSONWRITER_H

#include <QByteArray>
#include <QList>
#include <QString>

/**
 * Writes one JSON document, in UTF-8, by hand.
 *
 * Qt's JSON classes hold every number as a double, which cannot carry the
 * limits near 2^64 that setrlimit() takes; here a number is written with
 * all its digits. Strings come out escaped as RFC 8259 asks (quotes,
 * backslashes and every control character), and a lone UTF-16 surrogate,
 * which no UTF-8 can carry, as U+FFFD.
 *
 * The writer puts the commas and the indentation; the caller opens and
 * closes objects and arrays in a sound order and gives a key before each
 * member of an object.
 */
class JsonWriter
{
public:
    JsonWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    /// The name of the next member of the object open.
    void key(const QString &name);

    void string(const QString &text);
    void number(quint64 value);
    void number(qint64 value);
    void boolean(bool value);
    void null();

    /// @return the document so far, ending in a line break once complete
    QByteArray document() const;

    /// @return @p text as a JSON string, quotes included
    static QByteArray quoted(const QString &text);

private:
    void beginValue();
    void newLine();
    void open(char bracket);
    void close(char bracket);

    QByteArray m_document;
    // For each object or array open: whether it holds a value yet.
    QList<bool> m_filled;
    bool m_afterKey = false;
};

#endif
