/*
    SPDX-FileCopyrightText: 2027 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "groupmembers.h"

#include "accountfile.h"

#include <algorithm>
#include <cstring>

// Builds member lists out of names that a shared table has numbered. The passwd accounts are read
// into a vector sorted by GID; each group entry then finds its primary members there by binary
// search and puts them after its explicit ones. Both kinds pass through one filter, which tells
// repeats by number. The passwd file must be read before the first list is built, or the lists
// lack their primary members.
bool GroupMembers::readPrimaryGroups(const char *path)
{
    AccountFile<passwd> file(path);
    if (!file.isOpen()) {
        return false;
    }
    while (const passwd *entry = file.next()) {
        m_primaryMembers.push_back({entry->pw_gid, m_names.add(entry->pw_name)});
    }
    // Stable: the members of one GID stay in file order.
    std::stable_sort(m_primaryMembers.begin(), m_primaryMembers.end(), [](const PrimaryMember &left, const PrimaryMember &right) {
        return left.gid < right.gid;
    });
    return true;
}

QString GroupMembers::groupName(const char *name) const
{
    const int index = m_names.indexOf(name);
    return index < 0 ? QString::fromLatin1(name) : m_names.at(index);
}

QStringList GroupMembers::membersOf(const group &entry)
{
    // The 0 is filler: the comparison looks at the GID only, the same order the vector is sorted
    // by.
    const auto [primaryBegin, primaryEnd] = std::equal_range(m_primaryMembers.cbegin(),
                                                             m_primaryMembers.cend(),
                                                             PrimaryMember{entry.gr_gid, 0},
                                                             [](const PrimaryMember &left, const PrimaryMember &right) {
                                                                 return left.gid < right.gid;
                                                             });
    qsizetype explicitCount = 0;
    if (entry.gr_mem) {
        while (entry.gr_mem[explicitCount]) {
            ++explicitCount;
        }
    }
    QStringList names;
    const qsizetype count = explicitCount + (primaryEnd - primaryBegin);
    if (count == 0) {
        return names;
    }
    names.reserve(int(count));
    // A new number makes the marks of earlier groups stale without clearing m_listedBy. The first
    // group gets 1, as 0 marks a name not listed yet.
    ++m_group;
    for (qsizetype i = 0; i < explicitCount; ++i) {
        take(m_names.add(entry.gr_mem[i]), names);
    }
    for (auto member = primaryBegin; member != primaryEnd; ++member) {
        take(member->name, names);
    }
    return names;
}

void GroupMembers::take(int name, QStringList &names)
{
    // The name may have just been added to the table, beyond the marks. Resizing comes before the
    // reference below is taken, since it can move the elements.
    if (std::size_t(name) >= m_listedBy.size()) {
        m_listedBy.resize(std::size_t(m_names.size()), 0);
    }
    std::uint32_t &listedBy = m_listedBy[std::size_t(name)];
    if (listedBy == m_group) {
        return;
    }
    listedBy = m_group;
    names.append(m_names.at(name));
}
