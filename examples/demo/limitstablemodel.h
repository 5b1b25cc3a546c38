/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_LIMITSTABLEMODEL_H
#define KELMOUSERSDEMO_LIMITSTABLEMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

class GroupInfo;
class LimitsParser;
class UserInfo;

/**
 * Every limit item of the catalogue, one row each in name order, with its
 * description and the value that applies to one account or group.
 *
 * The model reads the parser it is given and keeps the texts it found;
 * after the parser re-reads, set the account or group again.
 */
class LimitsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ItemColumn = 0,
        DescriptionColumn = 1,
        ValueColumn = 2,
        ColumnCount = 3,
    };

    /// @p parser must outlive the model.
    explicit LimitsTableModel(const LimitsParser *parser, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Shows the values that apply to @p user.
    void setUser(const UserInfo &user);
    /// Shows the values that apply to @p group.
    void setGroup(const GroupInfo &group);
    /// Shows every item as not set, for nobody.
    void clear();

    /// @return "item: value" for each item that has a value, in row order
    QStringList appliedValueTexts() const;

    /// The text of an item that no line sets.
    static QString notSetText();

private:
    struct Row {
        QString item;
        QString description;
        QVariant value;
    };

    template<typename Record>
    void fill(const Record &record);
    QString valueText(const Row &row) const;

    const LimitsParser *m_parser;
    QList<Row> m_rows;
};

#endif
