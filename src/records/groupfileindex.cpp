/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "groupfileindex.h"

#include "accountfile.h"

namespace
{
bool isCompatMarker(const char *name)
{
    return name[0] == '+' || name[0] == '-';
}
}

std::unique_ptr<GroupFileIndex> GroupFileIndex::read(const char *path)
{
    AccountFile<group> file(path);
    if (!file.isOpen()) {
        return nullptr;
    }
    std::unique_ptr<GroupFileIndex> index(new GroupFileIndex);
    // The walk ends early on an entry that does not fit into memory; what
    // it read before is a part of the file from its start, so the first
    // matches found there are the first matches of the whole file.
    while (group *entry = file.next()) {
        if (isCompatMarker(entry->gr_name)) {
            continue;
        }
        const QByteArray name(entry->gr_name);
        if (!index->m_groupsByName.contains(name)) {
            index->m_groupsByName.insert(name, GroupInfo::getGroup(entry));
        }
        if (!index->m_namesByGid.contains(entry->gr_gid)) {
            index->m_namesByGid.insert(entry->gr_gid, QString::fromLatin1(entry->gr_name));
        }
    }
    return index;
}

const QString *GroupFileIndex::nameOf(unsigned int gid) const
{
    const auto found = m_namesByGid.constFind(gid);
    return found == m_namesByGid.cend() ? nullptr : &*found;
}

const GroupInfo *GroupFileIndex::groupNamed(const QByteArray &name) const
{
    const auto found = m_groupsByName.constFind(name);
    return found == m_groupsByName.cend() ? nullptr : &*found;
}
