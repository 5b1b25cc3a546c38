/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "jsonwriter.h"

namespace
{
const int indentWidth = 2;
const char32_t replacementCharacter = 0xFFFD;

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

void appendEscaped(QByteArray &out, char32_t code)
{
    switch (code) {
    case '"':
        out.append("\\\"");
        return;
    case '\\':
        out.append("\\\\");
        return;
    case '\b':
        out.append("\\b");
        return;
    case '\f':
        out.append("\\f");
        return;
    case '\n':
        out.append("\\n");
        return;
    case '\r':
        out.append("\\r");
        return;
    case '\t':
        out.append("\\t");
        return;
    }
    // DEL and the C1 controls are valid in JSON as they are, but a
    // terminal would act on them: they are escaped too.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
        static const char hex[] = "0123456789abcdef";
        out.append("\\u00");
        out.append(hex[code >> 4]);
        out.append(hex[code & 0xF]);
        return;
    }
    appendUtf8(out, code);
}
}

JsonWriter::JsonWriter() = default;

void JsonWriter::beginObject(Layout layout)
{
    open('{', layout);
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray(Layout layout)
{
    open('[', layout);
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(const QString &name)
{
    beginValue();
    m_document.append(quoted(name));
    m_document.append(": ");
    m_afterKey = true;
}

void JsonWriter::string(const QString &text)
{
    beginValue();
    m_document.append(quoted(text));
}

void JsonWriter::number(quint64 value)
{
    beginValue();
    m_document.append(QByteArray::number(value));
}

void JsonWriter::number(qint64 value)
{
    beginValue();
    m_document.append(QByteArray::number(value));
}

void JsonWriter::boolean(bool value)
{
    beginValue();
    m_document.append(value ? "true" : "false");
}

void JsonWriter::null()
{
    beginValue();
    m_document.append("null");
}

QByteArray JsonWriter::document() const
{
    return m_levels.isEmpty() && !m_document.isEmpty() ? m_document + '\n' : m_document;
}

QByteArray JsonWriter::quoted(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            code = replacementCharacter;
        }
        appendEscaped(out, code);
    }
    out.append('"');
    return out;
}

// A value right after its key stays on the key's line; any other starts a
// line of its own (or, on one line, follows a space), after a comma if the
// object or array holds one already.
void JsonWriter::beginValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.isEmpty()) {
        return;
    }
    Level &level = m_levels.last();
    if (level.filled) {
        m_document.append(',');
        if (level.oneLine) {
            m_document.append(' ');
        }
    }
    level.filled = true;
    if (!level.oneLine) {
        newLine();
    }
}

void JsonWriter::newLine()
{
    m_document.append('\n');
    m_document.append(QByteArray(m_levels.size() * indentWidth, ' '));
}

void JsonWriter::open(char bracket, Layout layout)
{
    beginValue();
    m_document.append(bracket);
    const bool insideOneLine = !m_levels.isEmpty() && m_levels.last().oneLine;
    m_levels.append({false, insideOneLine || layout == OneLine});
}

void JsonWriter::close(char bracket)
{
    const Level level = m_levels.takeLast();
    if (level.filled && !level.oneLine) {
        newLine();
    }
    m_document.append(bracket);
}
