#pragma once
// Handles: how a system names a resource it hands out (a body, a mesh, a sound) without giving out
// a pointer. A handle is a slot index plus the slot's generation, which goes up each time the slot
// is reused, so a handle kept past its resource's end names nothing instead of the resource that
// took its slot. The all-zero handle is the null one: no system hands it out.
//
// Each kind of resource has a tag of its own, so a mesh handle cannot be passed for a body:
//
//     using BodyHandle = Handle<struct BodyTag>;

#include <cstdint>

namespace rl {

template <class Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return *this == Handle{}; }

    friend bool operator==(const Handle&, const Handle&) = default;
};

} // namespace rl
