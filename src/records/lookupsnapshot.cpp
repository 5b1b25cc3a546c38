/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "lookupsnapshot.h"

#include "groupfileindex.h"

namespace
{
// Each thread has its own pointer, so the lookups need no lock; it heads a chain of snapshots
// linked through m_outer.
thread_local LookupSnapshot *currentSnapshot = nullptr;
}

LookupSnapshot::LookupSnapshot()
    : m_outer(currentSnapshot)
{
    currentSnapshot = this;
}

LookupSnapshot::~LookupSnapshot()
{
    // Right only when snapshots end in the reverse order of their construction and on the thread
    // that made them, as local variables do.
    currentSnapshot = m_outer;
}

LookupSnapshot *LookupSnapshot::current()
{
    return currentSnapshot;
}

const QHash<unsigned int, QStringList> *LookupSnapshot::primaryGroups() const
{
    return m_primaryGroups ? &*m_primaryGroups : nullptr;
}

void LookupSnapshot::rememberPrimaryGroups(const QHash<unsigned int, QStringList> &primaryGroups)
{
    m_primaryGroups = primaryGroups;
}

const std::optional<GroupInfo> *LookupSnapshot::groupNamed(const QString &name) const
{
    const auto found = m_groupsByName.constFind(name);
    // The pointer leads into the hash, and a later insert may invalidate it; GroupInfo::getGroup()
    // copies the record out before it remembers another.
    return found == m_groupsByName.cend() ? nullptr : &*found;
}

void LookupSnapshot::rememberGroupNamed(const QString &name, const std::optional<GroupInfo> &group)
{
    m_groupsByName.insert(name, group);
}

const std::optional<QString> *LookupSnapshot::groupNameOf(unsigned int gid) const
{
    const auto found = m_groupNamesByGid.constFind(gid);
    return found == m_groupNamesByGid.cend() ? nullptr : &*found;
}

void LookupSnapshot::rememberGroupNameOf(unsigned int gid, const std::optional<QString> &name)
{
    m_groupNamesByGid.insert(gid, name);
}

const GroupFileIndex *LookupSnapshot::groupFile() const
{
    return m_groupFile.get();
}

void LookupSnapshot::setGroupFile(std::unique_ptr<GroupFileIndex> groupFile)
{
    // Frees any index set before, and with it the records that pointers obtained through
    // groupFile() lead to.
    m_groupFile = std::move(groupFile);
}
