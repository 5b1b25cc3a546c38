/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LIMITSPARSER_H
#define KELMOUSERSQT_LIMITSPARSER_H

#include "kelmousersqt_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class GroupInfo;
class UserInfo;

/**
 * @struct FieldDescriptor limitsparser.h <KelmoUsersQt/FieldDescriptor>
 *
 * What the library knows about one resource-limit item: its value range, the
 * kind of value it takes, its default limit type and a translated description.
 *
 * @snippet limitsparser.cpp descriptor
 *
 * A default-constructed descriptor stands for an item that is not known: range
 * -1 to -1, value type LimitsParser::Invalid, no flag and null texts.
 */
struct FieldDescriptor {
    /// Smallest value of the range; -1 is also the no-limit marker.
    int minValue = -1;
    /// Largest value of the range.
    int maxValue = -1;
    /// One of the LimitsParser::ValueType codes.
    int valueType = -1;
    /// True for the items whose default type is "hard".
    bool hardFlag = false;
    /// "soft" or "hard".
    QString defaultType;
    /// Translated when the library was loaded.
    QString description;
};

/**
 * @struct LimitsField limitsparser.h <KelmoUsersQt/LimitsField>
 *
 * One line of the limits configuration as it was read: the first three
 * columns as written and the fourth converted.
 *
 * @snippet limitsparser.cpp fields
 */
struct LimitsField {
    /// Who the line applies to: a user, "@group" or "%group" name, "*", or a
    /// UID or "@" GID range.
    QString domain;
    /// "soft", "hard" or "-", as written.
    QString type;
    /// The item name, as written; it need not be a known item.
    QString item;
    /// An int (-1 for "unlimited" and "infinity"), or a QString for a path.
    QVariant value;
    /// LimitsParser::valueType(item) at the time the line was read.
    int valueType = -1;
};

/**
 * @class LimitsParser limitsparser.h <KelmoUsersQt/LimitsParser>
 *
 * The PAM resource limits of the machine: reads "/etc/security/limits.conf"
 * and the files of "/etc/security/limits.d", finds the value that applies to
 * a user or a group, and describes items, values, domains and types for
 * display.
 *
 * @snippet limitsparser.cpp lookup
 *
 * A parser is a plain value that starts empty and is filled by
 * readLimitsConf(); it never writes a file. The static side (the item
 * catalogue and the descriptions) needs no parser object. The const
 * operations may run on several threads at once, but not while the same
 * object is being re-read.
 *
 * @par Log messages
 * None: readLimitsConf() hands what it could not read to the tool in its
 * error string, and the lookups and texts cannot fail.
 */
class KELMOUSERSQT_EXPORT LimitsParser
{
public:
    /**
     * The kinds of value an item takes, as stored in FieldDescriptor::valueType
     * and LimitsField::valueType. The codes are fixed. Code 5 is unused and is
     * formatted like Number.
     */
    enum ValueType {
        Invalid = -1, ///< not a known item
        Bytes = 0, ///< a size in bytes
        Kilobytes = 1, ///< a size in KB
        Minutes = 2, ///< a time in minutes
        Number = 3, ///< a plain count or number
        Boolean = 4, ///< a 0 or 1 switch
        Path = 6, ///< a directory path
    };

    /**
     * Creates a parser that holds no lines.
     */
    LimitsParser();

    /**
     * Reads "/etc/security/limits.conf", then the files of
     * "/etc/security/limits.d" in plain byte order of their names (whatever
     * the bytes, valid text or not), replacing every line held so far.
     * Hidden files, directories and anything that is neither a regular file
     * nor a link to one are passed over; a missing or unreadable directory
     * adds nothing, and a file that is gone by the time its turn comes
     * (removed since the directory was listed) is passed over too.
     *
     * Columns are separated by spaces only. Lines whose first non-blank
     * character is "#" and lines of fewer than four columns are skipped;
     * columns after the fourth are ignored. The value "unlimited" or
     * "infinity" is read as -1, one that starts with "/" as a path, anything
     * else as a decimal number (0 when it is none).
     *
     * A line of more than 65536 bytes (64 KiB, its line feed not counted)
     * is no limit line: it is skipped like any other malformed line, without
     * being held in memory.
     *
     * Reading stops at the first file that cannot be opened or read to its
     * end; the lines of the files before it are kept, none of its own.
     *
     * @param error receives the translated reason when a file cannot be
     *              opened or read, naming a drop-in file by its canonical
     *              path (links resolved); it is left alone otherwise
     * @return @c true when every file was read to its end
     */
    bool readLimitsConf(QString &error);

    /**
     * @return every line read, in reading order
     */
    QList<LimitsField> fields() const;

    /**
     * @return the value of the first line whose domain and item are exactly
     * @p domain and @p item, whatever its type; an invalid QVariant (which is also null) when
     * there is none
     */
    QVariant findField(const QString &domain, const QString &item) const;

    /**
     * Finds the value of @p item that applies to @p user: the user's own line,
     * then (except for "root", who is limited only by a line naming root) the
     * "@group" lines of the user's groups in the user's group order, their
     * "%group" lines for "maxlogins", UID ranges, GID ranges (a range for the
     * primary group, the exact form "@:GID" for any of the user's groups) and
     * finally "*". Within each kind the first line read wins, whatever its
     * type.
     *
     * @return the value, or an invalid QVariant (which is also null) when no
     *         line applies
     */
    QVariant getItem(const UserInfo &user, const QString &item) const;

    /**
     * Finds the value of @p item that applies to @p group: its "@group" line,
     * its "%group" line for "maxlogins", GID ranges and the exact GID form,
     * and finally "*". UID ranges never apply to a group.
     *
     * @return the value, or an invalid QVariant (which is also null) when no
     *         line applies
     */
    QVariant getItem(const GroupInfo &group, const QString &item) const;

    /**
     * @return a copy of the catalogue entry of @p item, or a default-constructed
     * descriptor for an unknown item
     */
    static FieldDescriptor fieldDescriptor(const QString &item);

    /**
     * @return the ValueType code of @p item, or Invalid for an unknown item
     */
    static int valueType(const QString &item);

    /**
     * @return the translated description of @p item, or @p item itself when it
     * has none
     */
    static QString itemToolTip(const QString &item);

    /**
     * @return @p value as display text for @p item, such as "1024 KB" or
     * "Enabled"; plain text for counts, paths and unknown items
     */
    static QString valueToString(const QVariant &value, const QString &item);

    /**
     * @return the names of every item of the catalogue, in ascending order
     */
    static QStringList availableItems();

    /**
     * @return a translated sentence saying whom a line with @p domain in its
     * first column applies to
     */
    static QString domainToolTip(const QString &domain);

    /**
     * The three meanings are translated on the first call and kept: they
     * stay in the language of that moment.
     *
     * @return the translated meaning of the limit type @p type ("soft", "hard"
     * or "-"), or @p type itself for any other text
     */
    static QString typeToolTip(const QString &type);

    /**
     * The item catalogue, by item name. Built and translated once when the
     * library is loaded and never changed afterwards: the descriptions are
     * in the language of the environment the tool was started in, whatever
     * languages the tool sets later.
     */
    static const QMap<QString, FieldDescriptor> m_fieldDescriptionsMap;

private:
    QList<LimitsField> m_fields;
};

#endif // KELMOUSERSQT_LIMITSPARSER_H
