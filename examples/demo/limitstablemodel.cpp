/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitstablemodel.h"

#include "sessioncells.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userinfo.h>

#include <KLocalizedString>

#include <QApplication>
#include <QFont>
#include <QStyle>

// Holds one row per catalogue item and answers views from these stored rows; the parser given here
// is read in fill() alone. clear() creates the rows, and fill() changes only the value and the
// mark of disagreement in them. setUser() and setGroup() set m_session before they call fill(),
// because the marks are derived from it, as are the two session columns. data() hands the value
// and session columns to valueData() and sessionData() and answers the other two itself.
LimitsTableModel::LimitsTableModel(const LimitsParser *parser, QObject *parent)
    : QAbstractTableModel(parent)
    , m_parser(parser)
{
    // Creates the rows that fill() works on; without this call setUser() and setGroup() would find
    // an empty list and show nothing.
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
    // Also rejects rows and columns out of range, so that m_rows.at() below gets a row that
    // exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const Row &row = m_rows.at(index.row());
    switch (index.column()) {
    case ValueColumn:
        return valueData(row, role);
    case SessionSoftColumn:
    case SessionHardColumn:
        return sessionData(row, index.column(), role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == ItemColumn ? row.item : row.description;
    case Qt::ToolTipRole:
        return row.description;
    }
    return QVariant();
}

QVariant LimitsTableModel::valueData(const Row &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return valueText(row);
    case Qt::ToolTipRole:
        // The description is not lost for a marked row: its own column still shows it.
        return row.disagrees ? SessionCells::disagreementText(m_session, row.item) : row.description;
    case Qt::DecorationRole:
        if (row.disagrees) {
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        break;
    case Qt::FontRole:
        // Set values stand out from the many items nobody limits.
        if (!row.value.isNull()) {
            // Only bold is set here, so the standard delegate takes the family and size from the
            // view's font.
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    }
    return QVariant();
}

QVariant LimitsTableModel::sessionData(const Row &row, int column, int role) const
{
    // Groups, the cleared table and accounts whose session could not be worked out all end here,
    // with both session columns empty in every role.
    if (!m_session.isValid()) {
        return QVariant();
    }
    const SessionCells::Cell cell = column == SessionSoftColumn ? SessionCells::soft(m_session, row.item) : SessionCells::hard(m_session, row.item);
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::ToolTipRole:
        // Without a text the tool tip goes too, so that no source is named for a value that is not
        // shown.
        return cell.text.isEmpty() ? QVariant() : QVariant(cell.toolTip);
    case Qt::FontRole:
        // As in the value column: what lines set stands out.
        if (cell.fromLine) {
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
        // Row headers and the other roles keep the base class's answers, which number the rows
        // from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case ItemColumn:
        return i18nc("@title:column limit item", "Item");
    case DescriptionColumn:
        return i18nc("@title:column", "Description");
    case ValueColumn:
        return i18nc("@title:column limit value that applies", "Value");
    case SessionSoftColumn:
        return i18nc("@title:column soft limit that pam_limits sets", "Session soft");
    case SessionHardColumn:
        return i18nc("@title:column hard limit that pam_limits sets", "Session hard");
    }
    return QVariant();
}

void LimitsTableModel::setUser(const UserInfo &user)
{
    m_session = SessionLimits::forUser(user, m_sessionOptions);
    fill(user);
}

void LimitsTableModel::setGroup(const GroupInfo &group)
{
    // The module knows accounts only.
    m_session = SessionLimits();
    // With an invalid session SessionCells::disagrees() returns false for each item, so no row of
    // a group gets the warning icon.
    fill(group);
}

void LimitsTableModel::setSessionOptions(const SessionLimits::Options &options)
{
    m_sessionOptions = options;
}

const SessionLimits &LimitsTableModel::session() const
{
    return m_session;
}

bool LimitsTableModel::disagrees(int row) const
{
    // The range is tested first because QList::at() requires an existing index; a row out of range
    // simply does not disagree.
    return row >= 0 && row < m_rows.size() && m_rows.at(row).disagrees;
}

void LimitsTableModel::clear()
{
    beginResetModel();
    m_session = SessionLimits();
    m_rows.clear();
    const QStringList items = LimitsParser::availableItems();
    for (const QString &item : items) {
        // The null value is what valueText() shows as "not set"; the texts stay as they are
        // through later calls of fill().
        m_rows.append({item, LimitsParser::itemToolTip(item), QVariant(), false});
    }
    endResetModel();
}

QStringList LimitsTableModel::appliedValueTexts() const
{
    QStringList texts;
    for (const Row &row : m_rows) {
        // The same null test as in valueText(), so "not set" does not get into the list.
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

template<typename Record>
void LimitsTableModel::fill(const Record &record)
{
    // The rows stay the same, but the reset makes views ask for every cell again and drop their
    // selection.
    beginResetModel();
    for (Row &row : m_rows) {
        row.value = m_parser->getItem(record, row.item);
        // Needs the value stored just above and the session that the caller has already set for
        // the same record.
        row.disagrees = SessionCells::disagrees(m_session, row.item, row.value);
    }
    endResetModel();
}

QString LimitsTableModel::valueText(const Row &row) const
{
    return row.value.isNull() ? notSetText() : LimitsParser::valueToString(row.value, row.item);
}
