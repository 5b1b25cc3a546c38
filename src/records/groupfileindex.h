/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPFILEINDEX_H
#define KELMOUSERSQT_GROUPFILEINDEX_H

#include <KelmoUsersQt/groupinfo.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

/**
 * The entries of a group file, found by GID and by name as nss_files finds
 * them: the first matching entry wins, and entries whose name begins with
 * "+" or "-" (the markers of the "compat" source) are never found, nor is a
 * name that begins with one. The file is read once, with the same parser
 * libc's lookups use.
 *
 * An entry the index does not hold is no answer: libc may still find it,
 * through another source or beyond a line the reading stopped at, so the
 * caller asks libc then.
 */
class GroupFileIndex
{
public:
    /// Reads @p path; nullptr when it cannot be opened.
    static std::unique_ptr<GroupFileIndex> read(const char *path);

    /// @return the name of the first entry of @p gid, or nullptr
    const QString *nameOf(unsigned int gid) const;

    /**
     * @return the record of the first entry named @p name, with its
     * explicit members only, or nullptr
     */
    const GroupInfo *groupNamed(const QByteArray &name) const;

private:
    GroupFileIndex() = default;

    QHash<unsigned int, QString> m_namesByGid;
    QHash<QByteArray, GroupInfo> m_groupsByName;
};

#endif
