/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_LIMITSTABLEMODEL_H
#define KELMOUSERSDEMO_LIMITSTABLEMODEL_H

#include <KelmoUsersQt/sessionlimits.h>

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
 * For an account, the soft and the hard value that pam_limits will set
 * when it opens a session stand beside it, with where each comes from in
 * their tool tips; where the module decides otherwise than the configured
 * value says, that value is marked with a warning icon and a tool tip that
 * says so.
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
        /// What the module sets: the soft limit, or the one value of a
        /// session-wide item (priority, chroot, ...).
        SessionSoftColumn = 3,
        SessionHardColumn = 4,
        ColumnCount = 5,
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

    /// The module's options and rules for the session columns, from the
    /// next setUser() on; by default those of Debian's stock files.
    void setSessionOptions(const SessionLimits::Options &options);

    /// @return what the module sets for the account shown; not valid for a
    ///         group or nobody, or when it could not be worked out
    const SessionLimits &session() const;

    /// @return whether the configured value of @p row is not what the
    ///         module sets
    bool disagrees(int row) const;

    /// @return "item: value" for each item that has a value, in row order
    QStringList appliedValueTexts() const;

    /// The text of an item that no line sets.
    static QString notSetText();

private:
    struct Row {
        QString item;
        QString description;
        QVariant value;
        bool disagrees = false;
    };

    template<typename Record>
    void fill(const Record &record);
    QString valueText(const Row &row) const;
    QVariant sessionData(const Row &row, int column, int role) const;
    QVariant valueData(const Row &row, int role) const;

    const LimitsParser *m_parser;
    QList<Row> m_rows;
    SessionLimits::Options m_sessionOptions;
    SessionLimits m_session;
};

#endif
