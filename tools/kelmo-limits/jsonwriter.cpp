/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "jsonwriter.h"

#include <string>

namespace
{
// Writes a JSON tree as text, choosing the line breaks itself and leaving the quoting of strings
// and numbers to nlohmann. document() starts layOut(), which recurses while a value is to be
// spread over lines and passes the others to oneLine(); both end in scalar(), for keys as well as
// values. name() and text() come earlier: callers use them to make the strings they put into the
// tree. Nothing is kept between calls, and members come out in the order they were inserted.
const int indentWidth = 2;

bool isContainer(const JsonWriter::Json &value)
{
    return value.is_object() || value.is_array();
}

// Looks at the direct children only, which for an object are its values, not its keys.
bool holdsContainers(const JsonWriter::Json &value)
{
    for (const auto &element : value) {
        if (isContainer(element)) {
            return true;
        }
    }
    return false;
}

// A string or a number as nlohmann writes it. DEL and the C1 controls are
// valid in JSON as they are, but a terminal would act on them: they are
// escaped too (in UTF-8, U+0080 to U+009F are 0xC2 and one of 0x80-0x9F).
QByteArray scalar(const JsonWriter::Json &value)
{
    // No indent, and no escaping of non-ASCII. With the replace handler a byte that is not UTF-8
    // becomes U+FFFD, where the default handler would throw.
    const std::string dumped = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    QByteArray out;
    out.reserve(int(dumped.size()));
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < dumped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dumped[i]);
        if (byte == 0x7F) {
            out += "\\u007f";
        } else if (byte == 0xC2 && i + 1 < dumped.size() && static_cast<unsigned char>(dumped[i + 1]) >= 0x80
                   && static_cast<unsigned char>(dumped[i + 1]) <= 0x9F) {
            const auto code = static_cast<unsigned char>(dumped[++i]);
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 0xF];
        } else {
            out += char(byte);
        }
    }
    return out;
}

void layOut(QByteArray &out, const JsonWriter::Json &value, int depth)
{
    // At depth 1 an object of plain values stays on one line, but an array is spread even if it
    // holds only strings. From depth 2 on everything is on one line, which also bounds the
    // recursion of this function.
    if (!isContainer(value) || value.empty() || depth >= 2 || (depth == 1 && value.is_object() && !holdsContainers(value))) {
        out += JsonWriter::oneLine(value);
        return;
    }
    // Children stand one step deeper than the closing bracket: at depth 1 they get four spaces and
    // the bracket two.
    const QByteArray indent((depth + 1) * indentWidth, ' ');
    out += value.is_object() ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        out += first ? "\n" : ",\n";
        first = false;
        out += indent;
        if (value.is_object()) {
            // Wrapped as a JSON string, so that a key is quoted and escaped as a value is. Only
            // objects have keys; it.key() throws for an array.
            out += scalar(JsonWriter::Json(it.key())) + ": ";
        }
        layOut(out, it.value(), depth + 1);
    }
    out += '\n' + QByteArray(depth * indentWidth, ' ') + (value.is_object() ? '}' : ']');
}
}

QByteArray JsonWriter::document(const Json &root)
{
    QByteArray out;
    layOut(out, root, 0);
    return out + '\n';
}

QByteArray JsonWriter::oneLine(const Json &value)
{
    if (!isContainer(value)) {
        return scalar(value);
    }
    if (value.empty()) {
        return value.is_object() ? "{}" : "[]";
    }
    QByteArray out(1, value.is_object() ? '{' : '[');
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) {
            out += ", ";
        }
        first = false;
        if (value.is_object()) {
            out += scalar(Json(it.key())) + ": ";
        }
        out += oneLine(it.value());
    }
    return out + (value.is_object() ? '}' : ']');
}

JsonWriter::Json JsonWriter::name(const QByteArray &bytes)
{
    const std::string text(bytes.constData(), size_t(bytes.size()));
    // nlohmann checks the UTF-8 as it writes; ask it, without writing.
    const std::string checked = Json(text).dump(-1, ' ', false, Json::error_handler_t::ignore);
    // One handler drops bad bytes, the other puts U+FFFD in their place, so the two agree only
    // where there are none. The bytes 61 FF give "a" and "a" with U+FFFD, and the name becomes
    // {"bytes": "61ff"}; a genuine U+FFFD passes through both alike.
    if (checked == Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)) {
        return Json(text);
    }
    return Json{{"bytes", bytes.toHex().toStdString()}};
}

JsonWriter::Json JsonWriter::text(const QString &message)
{
    QString spelled;
    spelled.reserve(message.size());
    for (const QChar c : message) {
        const ushort code = c.unicode();
        if (code >= 0xDC80 && code <= 0xDCFF) {
            spelled += QStringLiteral("\\x%1").arg(code - 0xDC00, 2, 16, QLatin1Char('0'));
        } else {
            spelled += c;
        }
    }
    return Json(spelled.toUtf8().toStdString());
}
