/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SELECTDIALOGKIND_H
#define KELMOUSERSQT_SELECTDIALOGKIND_H

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "selectdialogtesthelpers.h"

#include <QMetaType>
#include <QTest>

#include <memory>
#include <utility>

// Either selection dialog, for the tests that take both row by row, through
// the calls whose names differ between the two.

enum class DialogKind {
    Users,
    Groups,
};
Q_DECLARE_METATYPE(DialogKind)

const DialogKind dialogKinds[] = {DialogKind::Users, DialogKind::Groups};

/// The start of each row name of @p kind.
inline const char *kindName(DialogKind kind)
{
    return kind == DialogKind::Users ? "user dialog" : "group dialog";
}

inline QString comboBoxName(DialogKind kind)
{
    return kind == DialogKind::Users ? QStringLiteral("userFilterComboBox") : QStringLiteral("groupFilterComboBox");
}

inline QString viewName(DialogKind kind)
{
    return kind == DialogKind::Users ? QStringLiteral("usersTreeView") : QStringLiteral("groupsTreeView");
}

/// A dialog of @p kind with @p ticked ticked and nothing locked, not shown.
inline std::unique_ptr<QDialog> createDialog(DialogKind kind, const QStringList &ticked = {})
{
    if (kind == DialogKind::Users) {
        return std::make_unique<UserSelectDialog>(GroupInfo(), ticked);
    }
    return std::make_unique<GroupSelectDialog>(QString(), ticked);
}

/// Starts a row named "user dialog: what" or "group dialog: what", its kind filled in.
inline QTestData &newRow(DialogKind kind, const char *what)
{
    return QTest::addRow("%s: %s", kindName(kind), what) << kind;
}

/// The kind column, and a row for each kind named after it.
inline void addKindRows()
{
    QTest::addColumn<DialogKind>("kind");
    for (const DialogKind kind : dialogKinds) {
        QTest::newRow(kindName(kind)) << kind;
    }
}

/// A shown dialog of either kind, owned here, with testers on its model and proxy.
class OpenDialog : public OpenSelectDialog<QDialog, QAbstractItemModel>
{
public:
    explicit OpenDialog(DialogKind kind, const QStringList &ticked = {})
        : OpenDialog(createDialog(kind, ticked), kind)
    {
    }

    QStringList selectedNames() const
    {
        return m_users ? m_users->selectedUserNames() : m_groups->selectedGroupNames();
    }

    QString selectedName() const
    {
        return m_users ? m_users->selectedUserName() : m_groups->selectedGroupName();
    }

    QString activatedName() const
    {
        return m_users ? m_users->activatedUserName() : m_groups->activatedGroupName();
    }

    bool singleSelectionMode() const
    {
        return m_users ? m_users->singleSelectionMode() : m_groups->singleSelectionMode();
    }

    void setSingleSelectionMode(bool singleSelectionMode)
    {
        if (m_users) {
            m_users->setSingleSelectionMode(singleSelectionMode);
        } else {
            m_groups->setSingleSelectionMode(singleSelectionMode);
        }
    }

    /// The model's filter, as the int the combo box items carry.
    int filter() const
    {
        return m_users ? int(userModel()->filter()) : int(groupModel()->filter());
    }

    bool isSelectable() const
    {
        return m_users ? userModel()->isSelectable() : groupModel()->isSelectable();
    }

private:
    OpenDialog(std::unique_ptr<QDialog> created, DialogKind kind)
        : OpenSelectDialog(created.get(), comboBoxName(kind), viewName(kind))
        , m_dialog(std::move(created))
        , m_users(qobject_cast<UserSelectDialog *>(dialog))
        , m_groups(qobject_cast<GroupSelectDialog *>(dialog))
    {
    }

    const UserListModel *userModel() const
    {
        return qobject_cast<const UserListModel *>(model);
    }

    const GroupListModel *groupModel() const
    {
        return qobject_cast<const GroupListModel *>(model);
    }

    std::unique_ptr<QDialog> m_dialog;
    // One of the two, the dialog of m_dialog.
    UserSelectDialog *m_users;
    GroupSelectDialog *m_groups;
};

#endif
