/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [picture]
QPixmap Snippets::choosePicture(const QPixmap &current, QWidget *parent)
{
    UserIconDialog dialog(parent);
    if (!current.isNull()) {
        dialog.setPixmap(current); // start from the account's picture
    }
    if (dialog.exec() != QDialog::Accepted) {
        return QPixmap();
    }
    // The marked square at the picture's own resolution: scaling and storing
    // it is the tool's business.
    return dialog.selectedPixmap().scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
//! [picture]
