/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitstablemodel.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userinfo.h>

#include <KLocalizedString>

#include <QFont>

// Lists the limit items with the value that applies to one user or group. clear() builds the rows
// from the catalogue, and setUser() or setGroup() then only overwrites their values through
// fill(). A null value means that nothing is set, and the bold font, the "not set" text and
// appliedValueTexts() all depend on that.
LimitsTableModel::LimitsTableModel(const LimitsParser *parser, QObject *parent)
    : QAbstractTableModel(parent)
    , m_parser(parser)
{
    // fill() adds no rows, so without this call the table would stay empty whatever record is set.
    clear();
}

int LimitsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int LimitsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LimitsTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ItemColumn:
            return row.item;
        case DescriptionColumn:
            return row.description;
        case ValueColumn:
            return valueText(row);
        }
        // Leads to the empty QVariant at the end, for a column without a text.
        break;
    case Qt::ToolTipRole:
        // The same for every column, so a description cut short in its own column can still be
        // read.
        return row.description;
    case Qt::FontRole:
        // Set values stand out from the many items nobody limits.
        if (index.column() == ValueColumn && !row.value.isNull()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    }
    return QVariant();
}

QVariant LimitsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case ItemColumn:
        return i18nc("@title:column limit item", "Item");
    case DescriptionColumn:
        return i18nc("@title:column", "Description");
    case ValueColumn:
        return i18nc("@title:column limit value that applies", "Value");
    }
    return QVariant();
}

void LimitsTableModel::setUser(const UserInfo &user)
{
    fill(user);
}

void LimitsTableModel::setGroup(const GroupInfo &group)
{
    fill(group);
}

void LimitsTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    const QStringList items = LimitsParser::availableItems();
    for (const QString &item : items) {
        // The null QVariant marks the item as not set.
        m_rows.append({item, LimitsParser::itemToolTip(item), QVariant()});
    }
    endResetModel();
}

QStringList LimitsTableModel::appliedValueTexts() const
{
    QStringList texts;
    for (const Row &row : m_rows) {
        // Unset items are left out: three items with one value set give a list of one text.
        if (!row.value.isNull()) {
            texts.append(i18nc("limit item and its value", "%1: %2", row.item, valueText(row)));
        }
    }
    return texts;
}

QString LimitsTableModel::notSetText()
{
    return i18nc("limit value", "not set");
}

// Lets the type of the record pick the getItem() overload. The definition can stay in this file
// because setUser() and setGroup() here are its only callers.
template<typename Record>
void LimitsTableModel::fill(const Record &record)
{
    // Any row may change its value and font, so the whole model is reset, though the rows and
    // their order stay.
    beginResetModel();
    for (Row &row : m_rows) {
        row.value = m_parser->getItem(record, row.item);
    }
    endResetModel();
}

QString LimitsTableModel::valueText(const Row &row) const
{
    // Null is not zero: a QVariant holding 0 is not null and is shown as a value, while an empty
    // QVariant reads "not set".
    return row.value.isNull() ? notSetText() : LimitsParser::valueToString(row.value, row.item);
}
