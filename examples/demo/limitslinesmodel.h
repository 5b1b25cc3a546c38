/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_LIMITSLINESMODEL_H
#define KELMOUSERSDEMO_LIMITSLINESMODEL_H

#include <KelmoUsersQt/limitsparser.h>

#include <QAbstractTableModel>
#include <QList>

/**
 * The lines of the limits configuration as the parser read them, in reading
 * order, with what each domain, type and item means as tool tips.
 */
class LimitsLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        DomainColumn = 0,
        TypeColumn = 1,
        ItemColumn = 2,
        ValueColumn = 3,
        ColumnCount = 4,
    };

    explicit LimitsLinesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Replaces the rows with the lines @p parser holds now.
    void setLines(const LimitsParser &parser);

private:
    QVariant display(const LimitsField &field, int column) const;
    QVariant toolTip(const LimitsField &field, int column) const;

    QList<LimitsField> m_fields;
};

#endif
