#pragma once
// The table behind a system's handles (platform/handle.h): values in slots, a slot's generation
// going up whenever its value goes, so that a stale handle finds nothing. Freed slots are reused,
// so the table stays as large as the most values alive at once.
//
//     SlotMap<MeshHandle, GpuMesh> meshes;
//     MeshHandle mesh = meshes.Insert(upload);
//     if (GpuMesh* found = meshes.Find(mesh)) ...

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace rl {

template <class H, class T>
class SlotMap {
public:
    // Never the null handle: a slot's first generation is 1.
    H Insert(T value) {
        uint32_t index;
        if (_free.empty()) {
            index = static_cast<uint32_t>(_slots.size());
            _slots.emplace_back();
        } else {
            index = _free.back();
            _free.pop_back();
        }
        Slot& slot = _slots[index];
        ++slot.generation;
        slot.value.emplace(std::move(value));
        ++_size;
        return H{index, slot.generation};
    }

    // False, and nothing done, when the handle names nothing (null, or its value has gone).
    bool Erase(H handle) {
        if (!Find(handle)) return false;
        EraseAt(handle.index);
        return true;
    }

    // Erases every value for which `doomed(value)` is true.
    template <class Predicate>
    void EraseIf(Predicate doomed) {
        for (uint32_t index = 0; index < _slots.size(); ++index)
            if (_slots[index].value && doomed(*_slots[index].value)) EraseAt(index);
    }

    // Calls `f(value)` for every value, in slot order.
    template <class F>
    void ForEach(F f) {
        for (Slot& slot : _slots)
            if (slot.value) f(*slot.value);
    }

    T* Find(H handle) {
        if (handle.index >= _slots.size()) return nullptr;
        Slot& slot = _slots[handle.index];
        return slot.value && slot.generation == handle.generation ? &*slot.value : nullptr;
    }
    const T* Find(H handle) const { return const_cast<SlotMap&>(*this).Find(handle); }

    std::size_t Size() const { return _size; }

    // The handle of every value, in slot order: a list to walk while values come and go.
    std::vector<H> Handles() const {
        std::vector<H> handles;
        handles.reserve(_size);
        for (uint32_t index = 0; index < _slots.size(); ++index)
            if (_slots[index].value) handles.push_back(H{index, _slots[index].generation});
        return handles;
    }

private:
    struct Slot {
        uint32_t generation = 0;
        std::optional<T> value;
    };

    void EraseAt(uint32_t index) {
        Slot& slot = _slots[index];
        slot.value.reset();
        --_size;
        // A slot whose generation would wrap is retired rather than let a handle from long ago
        // name its next value.
        if (slot.generation != std::numeric_limits<uint32_t>::max()) _free.push_back(index);
    }

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::size_t _size = 0;
};

} // namespace rl
