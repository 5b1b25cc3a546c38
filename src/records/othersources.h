/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_OTHERSOURCES_H
#define KELMOUSERSQT_OTHERSOURCES_H

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include <QList>
#include <QStringList>

/**
 * The records of names that the local files do not hold but the name
 * service resolves: the directory accounts and groups that a list of the
 * local files names (as members, as a selection) without showing them.
 *
 * Each name is asked of libc once, by name only: nothing here enumerates a
 * source, which directory sites switch off. A name that no source knows,
 * or that the local files hold, gives no record, so on a machine whose
 * accounts are all in the files nothing is ever returned. The group
 * lookups of all the records of one call are answered once each, as in a
 * listing of the files.
 */
class OtherSources
{
public:
    OtherSources() = delete;

    /// @return the full records of those of @p names that only another source holds, in the order of @p names
    static QList<UserInfo> users(const QStringList &names);

    /**
     * @return the full records (primary members included) of those of
     * @p names that only another source holds, in the order of @p names;
     * a name no source knows is passed over without a warning
     */
    static QList<GroupInfo> groups(const QStringList &names);
};

#endif
