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
 * The writer puts the commas and the indentation, a member or element on
 * a line of its own, or the whole of a small object or array on one line;
 * the caller opens and closes objects and arrays in a sound order and gives
 * a key before each member of an object.
 */
class JsonWriter
{
public:
    /// How an object or an array is laid out.
    enum Layout {
        Lines, ///< each member or element on a line of its own
        OneLine, ///< all on one line, also whatever it holds
    };

    JsonWriter();

    void beginObject(Layout layout = Lines);
    void endObject();
    void beginArray(Layout layout = Lines);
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
    struct Level {
        bool filled = false;
        bool oneLine = false;
    };

    void beginValue();
    void newLine();
    void open(char bracket, Layout layout);
    void close(char bracket);

    QByteArray m_document;
    // The objects and arrays open, outermost first.
    QList<Level> m_levels;
    bool m_afterKey = false;
};

#endif
