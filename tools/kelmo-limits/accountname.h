/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOLIMITS_ACCOUNTNAME_H
#define KELMOLIMITS_ACCOUNTNAME_H

#include <QByteArray>
#include <QString>

/**
 * An account name between the command line, the library and the output.
 *
 * The library keeps a name as the bytes of the account database, one
 * character per byte, so that any name looks up again; the module compares
 * those bytes too. A name given on the command line is taken as the bytes
 * it was given as, whatever the locale; the output shows them as UTF-8,
 * with a byte that is not part of a UTF-8 character spelled out.
 */
class AccountName
{
public:
    AccountName() = delete;

    /**
     * @return the bytes of @p argument, the text Qt made of one of the
     *         @p argc elements of @p argv, as the command line gave them
     *         (the last element that reads as @p argument)
     */
    static QByteArray argumentBytes(int argc, char **argv, const QString &argument);

    /// @return @p bytes (a name of the account database) as the library keeps it
    static QString libraryName(const QByteArray &bytes);

    /// @return @p name (as the library keeps it) as text to show
    static QString displayName(const QString &name);
};

#endif
