/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_JSONWRITER_H
#define KELMOLIMITS_JSONWRITER_H

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

/**
 * The layout and the spelling of the command's JSON; the values themselves
 * are nlohmann::ordered_json's, which holds every 64-bit integer exactly
 * (Qt's JSON classes hold numbers as doubles, which cannot carry the limits
 * near 2^64 that setrlimit() takes) and escapes strings as RFC 8259 asks.
 *
 * The members of the outermost object and the elements of its arrays stand
 * on lines of their own, as do the members of an object within it that
 * holds objects; every other object or array is on one line.
 */
class JsonWriter
{
public:
    using Json = nlohmann::ordered_json;

    JsonWriter() = delete;

    /// @return @p root laid out, in UTF-8, ending in a line break
    static QByteArray document(const Json &root);

    /**
     * @return the bytes of a name or file name: a string where they are
     *         UTF-8, otherwise {"bytes": HEX}, their values in lowercase
     *         hexadecimal, so that any name can be told and read back
     */
    static Json name(const QByteArray &bytes);

    /// @return a message as a string: a byte of a name in it that is not
    ///         UTF-8 (see SessionLimits::localBytes()) is spelled \\xHH
    static Json text(const QString &message);

    /// @return @p value on one line; DEL and the C1 controls escaped too
    static QByteArray oneLine(const Json &value);
};

#endif
