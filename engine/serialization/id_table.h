#pragma once
// Object and library ids, as an untrusted file gives them, to the positions of those objects in the
// binary reader's tables: one flat array, no heap block per id. The ids are whatever the file says,
// so they are hashed with a multiplier drawn at random once per process; a file cannot pick ids that
// all land together and make every lookup walk the whole table.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rl::nrbf {

class IdTable {
public:
    // False, changing nothing, when id is there already.
    bool Insert(int32_t id, uint32_t position);
    // Null when id is not there.
    const uint32_t* Find(int32_t id) const;

private:
    static constexpr uint32_t kFree = UINT32_MAX;
    struct Entry {
        int32_t Id = 0;
        uint32_t Position = kFree;
    };

    std::size_t Home(int32_t id) const;
    void Grow();

    std::vector<Entry> _entries; // a power of two of them, at most half in use
    std::size_t _used = 0;
    int _shift = 64; // 64 - log2 of the capacity
};

} // namespace rl::nrbf
