/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_ACCOUNTNAME_H
#define KELMOLIMITS_ACCOUNTNAME_H

#include <QString>

/**
 * An account name between the command line, the library and the output.
 *
 * The library keeps a name as the bytes of the account database, one
 * character per byte, so that any name looks up again; the module compares
 * those bytes too. A name given on the command line is turned into them,
 * and the output shows them as the UTF-8 they are on today's systems.
 */
class AccountName
{
public:
    AccountName() = delete;

    /// @return @p argument (as the command line gave it) as the library keeps it
    static QString libraryName(const QString &argument);

    /// @return @p name (as the library keeps it) as text to show
    static QString displayName(const QString &name);
};

#endif
