/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [pick one]
QString Snippets::chooseGroup(QWidget *parent)
{
    GroupSelectDialog dialog(parent);
    dialog.setSingleSelectionMode(true); // no check boxes: the current row is the choice
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return dialog.selectedGroupName();
}
//! [pick one]

//! [model]
QStringList Snippets::chooseGroupsWith(const QStringList &groups, const QString &required, QWidget *parent)
{
    GroupSelectDialog dialog(QString(), groups, parent);
    GroupListModel *model = dialog.model();
    model->setSelectedGroupName(required, true); // ticked in advance, as if clicked
    model->setFilter(GroupListModel::Selected); // opens on the ticked groups; the combo box follows
    if (dialog.exec() != QDialog::Accepted) {
        return groups;
    }
    return dialog.selectedGroupNames();
}
//! [model]

//! [current]
QString Snippets::choosePrimaryGroup(const QString &currentGroup, QWidget *parent)
{
    GroupSelectDialog dialog(parent);
    dialog.setSingleSelectionMode(true);
    dialog.setCurrentGroupName(currentGroup); // the "All" filter hides no group
    if (dialog.exec() != QDialog::Accepted) {
        return currentGroup;
    }
    return dialog.selectedGroupName();
}
//! [current]
