/*
 * A hash table with linear probing from ids to positions. Insert and Find start at the slot Home
 * picks and step forward, wrapping at the end, until they meet the id or a free slot. Insert grows
 * the table before it passes half full, so a free slot always ends the walk.
 */
#include "engine/serialization/id_table.h"

#include <bit>
#include <random>

namespace rl::nrbf {
namespace {

// Odd, so that multiplying keeps every bit of the id.
uint64_t Multiplier() {
    static const uint64_t multiplier = [] {
        std::random_device random;
        return (static_cast<uint64_t>(random()) << 32 | random()) | 1;
    }();
    return multiplier;
}

} // namespace

// Needs a non-empty table, as shifting by 64 is undefined. With 16 entries the shift is 60,
// leaving 0 to 15.
std::size_t IdTable::Home(int32_t id) const {
    // The high bits of the product: every bit of the id has a say in them.
    return static_cast<std::size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * Multiplier()) >>
                                    _shift);
}

void IdTable::Grow() {
    std::vector<Entry> old = std::move(_entries);
    _entries.assign(old.empty() ? 16 : old.size() * 2, Entry{});
    _shift = 64 - std::countr_zero(_entries.size());
    const std::size_t mask = _entries.size() - 1;
    // The new shift changes home slots, so entries are placed afresh; their ids are already
    // distinct.
    for (const Entry& entry : old) {
        if (entry.Position == kFree) continue;
        std::size_t at = Home(entry.Id);
        while (_entries[at].Position != kFree)
            at = (at + 1) & mask;
        _entries[at] = entry;
    }
}

bool IdTable::Insert(int32_t id, uint32_t position) {
    // With 16 entries the eighth id fits and the ninth doubles the table, even if it proves a
    // duplicate.
    if (2 * (_used + 1) > _entries.size()) Grow();
    const std::size_t mask = _entries.size() - 1;
    std::size_t at = Home(id);
    for (; _entries[at].Position != kFree; at = (at + 1) & mask)
        if (_entries[at].Id == id) return false;
    _entries[at] = {id, position};
    ++_used;
    return true;
}

// The pointer leads into _entries, so it dangles once an Insert grows the table.
const uint32_t* IdTable::Find(int32_t id) const {
    if (_entries.empty()) return nullptr;
    const std::size_t mask = _entries.size() - 1;
    for (std::size_t at = Home(id); _entries[at].Position != kFree; at = (at + 1) & mask)
        if (_entries[at].Id == id) return &_entries[at].Position;
    return nullptr;
}

} // namespace rl::nrbf
