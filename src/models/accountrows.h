/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ACCOUNTROWS_H
#define KELMOUSERSQT_ACCOUNTROWS_H

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>

struct QMetaObject;

/**
 * The parts that UserListModel and GroupListModel have in common, over their
 * record lists: a record type with name() and reload() (UserInfo, GroupInfo).
 *
 * Everything here works on the lists and the selection set handed in and
 * holds no state, so the layout of both exported models stays their own.
 * Notifications stay with the models, which alone may send them.
 */
namespace AccountRows
{
/// @return whether @p index names a row of @p rows; its model is not compared
template<typename Record>
bool isValidRow(const QModelIndex &index, const QList<Record> &rows)
{
    return index.isValid() && index.row() >= 0 && index.column() >= 0 && index.row() < rows.size();
}

/**
 * Drops the records with an empty name. The databases let such a line
 * through, but it is no account: nothing can look it up or choose it by
 * name, and in the rows an empty name marks the new-name row.
 */
template<typename Record>
void dropNameless(QList<Record> &records)
{
    records.erase(std::remove_if(records.begin(),
                                 records.end(),
                                 [](const Record &record) {
                                     return record.name().isEmpty();
                                 }),
                  records.end());
}

/// Sorts by name in QString order (UTF-16 code units); equal names keep their order.
template<typename Record>
void sortByName(QList<Record> &records)
{
    std::stable_sort(records.begin(), records.end(), [](const Record &left, const Record &right) {
        return left.name() < right.name();
    });
}

/**
 * @return the records of @p records that pass @p keep, in order; a list that
 * loses nothing still shares its data with @p records
 */
template<typename Record, typename Predicate>
QList<Record> filtered(const QList<Record> &records, Predicate keep)
{
    const auto firstDropped = std::find_if_not(records.cbegin(), records.cend(), keep);
    if (firstDropped == records.cend()) {
        return records;
    }
    const int firstDroppedRow = int(firstDropped - records.cbegin());
    QList<Record> kept = records;
    kept.erase(std::remove_if(kept.begin() + firstDroppedRow, kept.end(), std::not_fn(keep)), kept.end());
    return kept;
}

/// @return the position of the first record named @p name, or -1
template<typename Record>
int indexOfName(const QList<Record> &records, const QString &name)
{
    const auto found = std::find_if(records.cbegin(), records.cend(), [&name](const Record &record) {
        return record.name() == name;
    });
    return found == records.cend() ? -1 : int(found - records.cbegin());
}

/// Re-reads the first record named @p name, if there is one.
template<typename Record>
void reloadFirst(QList<Record> &records, const QString &name)
{
    const int position = indexOfName(records, name);
    if (position >= 0) {
        records[position].reload();
    }
}

/// @return the names of @p records that are in @p selection, in record order
template<typename Record>
QStringList selectedNames(const QList<Record> &records, const QSet<QString> &selection)
{
    QStringList names;
    for (const Record &record : records) {
        if (selection.contains(record.name())) {
            names.append(record.name());
        }
    }
    return names;
}

/**
 * @return whether the new-name row (a record with an empty name, always the
 * last row) is missing from @p rows
 */
template<typename Record>
bool lacksNewNameRow(const QList<Record> &rows)
{
    return rows.isEmpty() || !rows.constLast().name().isEmpty();
}

/**
 * @return the names of @p names that no record of @p records has, in name
 * order, so that the lookups of other sources run in an order of their own
 */
template<typename Record>
QStringList namesMissing(const QList<Record> &records, const QSet<QString> &names)
{
    QStringList missing;
    if (names.isEmpty()) {
        return missing;
    }
    QSet<QString> present;
    present.reserve(records.size());
    for (const Record &record : records) {
        present.insert(record.name());
    }
    for (const QString &name : names) {
        if (!name.isEmpty() && !present.contains(name)) {
            missing.append(name);
        }
    }
    missing.sort();
    return missing;
}

/**
 * Adds @p found to @p records, which are in name order, and keeps that
 * order; records of equal names keep the order they had.
 */
template<typename Record>
void addSorted(QList<Record> &records, const QList<Record> &found)
{
    if (!found.isEmpty()) {
        records += found;
        sortByName(records);
    }
}

/**
 * @return where a record named @p name goes among @p rows, which are in
 * name order but for a new-name row at the end, behind those of its name
 */
template<typename Record>
int sortedPosition(const QList<Record> &rows, const QString &name)
{
    const auto end = lacksNewNameRow(rows) ? rows.cend() : rows.cend() - 1;
    const auto position = std::upper_bound(rows.cbegin(), end, name, [](const QString &key, const Record &record) {
        return key < record.name();
    });
    return int(position - rows.cbegin());
}

/**
 * @return whether @p record came from another source of the name service
 * than the local files; the new-name row, with no name, did not
 */
template<typename Record>
bool isFromOtherSource(const Record &record)
{
    return !record.name().isEmpty() && !record.isLocal();
}

/**
 * @return the value of the models' LocalRole for @p record: none for the
 * new-name row
 */
template<typename Record>
QVariant localRoleValue(const Record &record)
{
    return record.name().isEmpty() ? QVariant() : QVariant(record.isLocal());
}

/**
 * @return @p icon with the emblem of the rows of other sources in its
 * lower right quarter; @p icon itself where the theme has no emblem
 */
QIcon otherSourceIcon(const QIcon &icon);

/**
 * Takes @p count rows from @p row on out of @p rows, and every record of
 * their names out of @p records, keeping the order of the others. The range
 * must lie within @p rows.
 */
template<typename Record>
void takeRows(QList<Record> &rows, QList<Record> &records, int row, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = rows.takeAt(row).name();
        records.erase(std::remove_if(records.begin(),
                                     records.end(),
                                     [&name](const Record &record) {
                                         return record.name() == name;
                                     }),
                      records.end());
    }
}

/**
 * @return whether @p row and @p count stay within @p rowCount rows, for
 * removeRows(); a negative row never does
 */
bool isRemovableRange(int row, int count, int rowCount);

/**
 * Adds @p name to or removes it from @p selection.
 * @return whether the set changed
 */
bool select(QSet<QString> &selection, const QString &name, bool selected);

/// @return the check state of @p name, as an int
QVariant checkState(const QSet<QString> &selection, const QString &name);

/// @return the flags of an unlocked name cell, with a check box if @p selectable
Qt::ItemFlags nameFlags(bool selectable);

/// @return the number of keys of the enumeration @p enumName of @p metaObject
int enumKeyCount(const QMetaObject &metaObject, const char *enumName);

/// @return the translated "Name" header
QString nameHeader();

/// @return the translated "Yes" or "No" of the system column
QString systemText(bool system);
}

#endif
