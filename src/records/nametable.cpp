/*
    SPDX-FileCopyrightText: 2027 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "nametable.h"

#include <cstring>

namespace
{
// A power of two, so that a hash picks its slot with a mask.
constexpr std::size_t initialSlots = 1024;
}

NameTable::NameTable()
    : m_slots(initialSlots, Slot{0, -1})
{
}

int NameTable::add(const char *name)
{
    const Key key = keyOf(name);
    std::size_t slot = slotOf(key);
    if (m_slots[slot].index >= 0) {
        return m_slots[slot].index;
    }
    // Never more than half full, so that a probe ends soon.
    if ((m_strings.size() + 1) * 2 > m_slots.size()) {
        grow();
        slot = slotOf(key);
    }
    const auto index = std::int32_t(m_strings.size());
    m_slots[slot] = Slot{key.hash, index};
    m_strings.push_back(QString::fromLatin1(key.name.data(), int(key.name.size())));
    m_spans.push_back(Span{m_bytes.size(), key.name.size()});
    m_bytes.append(key.name);
    return index;
}

int NameTable::indexOf(const char *name) const
{
    return m_slots[slotOf(keyOf(name))].index;
}

NameTable::Key NameTable::keyOf(const char *name)
{
    // FNV-1a: names are short, and the length comes with the hash.
    std::uint32_t hash = 2166136261u;
    const char *end = name;
    for (; *end; ++end) {
        hash = (hash ^ static_cast<unsigned char>(*end)) * 16777619u;
    }
    // Its low bits pick the slot, and those of FNV-1a see little of the
    // first bytes: folded down from the high ones.
    hash ^= hash >> 15;
    return Key{std::string_view(name, std::size_t(end - name)), hash};
}

std::size_t NameTable::slotOf(const Key &key) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
        const Slot &candidate = m_slots[slot];
        if (candidate.index < 0) {
            return slot;
        }
        if (candidate.hash == key.hash) {
            const Span &span = m_spans[std::size_t(candidate.index)];
            if (span.length == key.name.size() && std::memcmp(m_bytes.data() + span.begin, key.name.data(), span.length) == 0) {
                return slot;
            }
        }
    }
}

void NameTable::grow()
{
    std::vector<Slot> slots(m_slots.size() * 2, Slot{0, -1});
    const std::size_t mask = slots.size() - 1;
    for (const Slot &slot : m_slots) {
        if (slot.index < 0) {
            continue;
        }
        std::size_t position = slot.hash & mask;
        while (slots[position].index >= 0) {
            position = (position + 1) & mask;
        }
        slots[position] = slot;
    }
    m_slots.swap(slots);
}
