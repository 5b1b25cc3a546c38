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
