/*
    SPDX-FileCopyrightText: 2027 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_NAMETABLE_H
#define KELMOUSERSQT_NAMETABLE_H

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/**
 * The names of one listing, each decoded from Latin-1 once and found again
 * by its bytes: every record that holds a name shares that one QString.
 *
 * A listing of every group names each account in several groups and once
 * more as a primary member; decoding each mention anew costs an allocation
 * and a conversion where a lookup here costs a hash of the bytes. Names are
 * numbered in the order they were first added, from 0.
 *
 * Equal bytes decode to equal strings and unequal bytes to unequal ones, so
 * the numbers tell names apart exactly as QString's comparison does.
 */
class NameTable
{
public:
    NameTable();

    /// @return the number of @p name, adding it (decoded) when it is new
    int add(const char *name);

    /// @return the number of @p name, or -1 when it was never added
    int indexOf(const char *name) const;

    /// @return the decoded name numbered @p index
    const QString &at(int index) const
    {
        return m_strings[std::size_t(index)];
    }

    /// @return the number of names
    int size() const
    {
        return int(m_strings.size());
    }

private:
    struct Slot {
        std::uint32_t hash;
        // The name's number, or -1 for an empty slot.
        std::int32_t index;
    };

    // Where a name's bytes lie in m_bytes.
    struct Span {
        std::size_t begin;
        std::size_t length;
    };

    // @p name with its hash, measured in the same pass.
    struct Key {
        std::string_view name;
        std::uint32_t hash;
    };

    static Key keyOf(const char *name);
    // The slot that holds @p key, or the empty slot where it would go.
    std::size_t slotOf(const Key &key) const;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<QString> m_strings;
    std::vector<Span> m_spans;
    // The bytes of every name, one after the other.
    std::string m_bytes;
};

#endif
