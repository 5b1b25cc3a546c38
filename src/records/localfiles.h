/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LOCALFILES_H
#define KELMOUSERSQT_LOCALFILES_H

#include <QString>

/**
 * Whether a record stands in the local account files, "/etc/passwd" and
 * "/etc/group", or came from another source of the name service (a
 * directory reached through sssd or nslcd, for instance), which the same
 * lookups by name answer alike.
 *
 * A record stands in its file when a line of the file has its name and its
 * number: a directory account that shadows a local name with another UID
 * does not. Each file is walked once, and again only once its inode, size
 * or times have changed, so that asking about every row of a list costs a
 * stat() each rather than a walk each. The tools that edit the files
 * replace them (a new inode); a file rewritten in place to the same size
 * within one tick of the file system's clock looks unchanged. The answers
 * are shared by every thread, behind a lock.
 */
namespace LocalFiles
{
/// @return whether "/etc/passwd" has a line for @p name with @p uid
bool holdsUser(const QString &name, unsigned int uid);

/// @return whether "/etc/group" has a line for @p name with @p gid
bool holdsGroup(const QString &name, unsigned int gid);
}

#endif
