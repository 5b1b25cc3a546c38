/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [describe]
QString Snippets::describeAccount(const QString &name)
{
    const UserInfo user = UserInfo::getUser(name);
    if (user.isEmpty()) {
        return QString(); // no such account
    }
    // groupNames() has the primary group too.
    QString text =
        QStringLiteral("%1 (UID %2), home %3, groups %4").arg(user.name()).arg(user.uid()).arg(user.home(), user.groupNames().join(QLatin1Char(',')));
    if (user.isKelmoAdmin()) {
        text += QStringLiteral(", administrator");
    }
    return text;
}
//! [describe]
