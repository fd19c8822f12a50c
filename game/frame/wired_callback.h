#pragma once
// Callbacks a designer wires in data: an object and the name of one of its operations (a `void
// Name()` registered with TypeBuilder::Method on its type or a base type).
//
// WiredCallback is the designer's entry; BoundCallback is the same entry resolved once, when the
// owning component is created, so that a wrong name is reported then and not on every call.

#include "engine/core/ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rl {

class Component;
struct MethodInfo;

struct WiredCallback {
    Ref<Object> Target;
    std::string Operation;
};

using WiredCallbacks = std::vector<WiredCallback>;

class BoundCallback {
public:
    // The entry's operation on its target; logs an error on `owner` naming the entry
    // ("Event[2]") and answers false when the target is missing or has no such operation.
    static bool TryBind(const Component& owner, const std::string& entryName, const Ref<Object>& target,
                        const std::string& operation, BoundCallback& bound);

    // Calls the operation. A target destroyed since it was bound is skipped with an error.
    void Invoke() const;

private:
    const Component* _owner = nullptr;
    std::string _entryName;
    Ref<Object> _target;
    void* _self = nullptr; // the target as the operation's declaring type
    // Into the type registry, which only grows at start-up, before anything is bound.
    const MethodInfo* _method = nullptr;
};

// Binds every entry of `callbacks` (a list of WiredCallback-like entries) that can be bound; the
// others are reported and left out. Entries are named "<listName>[<index>]".
template <class TCallbacks>
std::vector<BoundCallback> BindCallbacks(const Component& owner, const char* listName,
                                         const TCallbacks& callbacks) {
    std::vector<BoundCallback> bound;
    for (std::size_t i = 0; i < callbacks.size(); ++i) {
        BoundCallback entry;
        if (BoundCallback::TryBind(owner, std::string(listName) + "[" + std::to_string(i) + "]",
                                   callbacks[i].Target, callbacks[i].Operation, entry))
            bound.push_back(std::move(entry));
    }
    return bound;
}

} // namespace rl
