/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitslinesmodel.h"

#include <KLocalizedString>

// Presents parsed limits lines as a flat, read-only table, one row for each field. setLines()
// copies the parser's fields into m_fields, and data() answers from that copy, by column, through
// display() and toolTip(). A parser that reads again changes nothing here until setLines() is
// called once more.
LimitsLinesModel::LimitsLinesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int LimitsLinesModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; a count for a valid parent would make a tree view see nested rows.
    return parent.isValid() ? 0 : m_fields.size();
}

int LimitsLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LimitsLinesModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and foreign indexes, so at() below gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const LimitsField &field = m_fields.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return display(field, index.column());
    case Qt::ToolTipRole:
        return toolTip(field, index.column());
    }
    return QVariant();
}

QVariant LimitsLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // The base class numbers the rows from 1 and handles the other header roles.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case DomainColumn:
        return i18nc("@title:column whom a limits line applies to", "Domain");
    case TypeColumn:
        return i18nc("@title:column soft or hard limit", "Type");
    case ItemColumn:
        return i18nc("@title:column limit item", "Item");
    case ValueColumn:
        return i18nc("@title:column limit value as written", "Value");
    }
    return QVariant();
}

void LimitsLinesModel::setLines(const LimitsParser &parser)
{
    // The number of rows may change, so views must drop their indexes; the fields are replaced
    // strictly between the two reset calls.
    beginResetModel();
    m_fields = parser.fields();
    endResetModel();
}

QVariant LimitsLinesModel::display(const LimitsField &field, int column) const
{
    switch (column) {
    case DomainColumn:
        return field.domain;
    case TypeColumn:
        return field.type;
    case ItemColumn:
        return field.item;
    case ValueColumn:
        // The raw value alone is not enough: the item's name is passed too, to turn it into text.
        return LimitsParser::valueToString(field.value, field.item);
    }
    return QVariant();
}

QVariant LimitsLinesModel::toolTip(const LimitsField &field, int column) const
{
    switch (column) {
    case DomainColumn:
        return LimitsParser::domainToolTip(field.domain);
    case TypeColumn:
        return LimitsParser::typeToolTip(field.type);
    case ItemColumn:
        return LimitsParser::itemToolTip(field.item);
    }
    // The value column ends here and has no tool tip.
    return QVariant();
}
