/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

//! [validator]
QLineEdit *Snippets::createUserNameEdit(QWidget *parent)
{
    auto *nameEdit = new QLineEdit(parent);
    // The pattern of NAME_REGEX in /etc/adduser.conf; the edit owns it.
    nameEdit->setValidator(UserUtils::createUserNameValidator(nameEdit));
    return nameEdit;
}
//! [validator]

//! [hash]
QString Snippets::hashNewPassword(const QString &password)
{
    // "$6$" and a fresh salt; empty when the password cannot be hashed.
    const QString hash = UserUtils::saltPassword(password, false);
    if (hash.isEmpty()) {
        return QString();
    }
    // ... the tool stores the hash in /etc/shadow itself
    return hash;
}
//! [hash]
