#pragma once
// The lookup store of every container and of every injection pass: at most one object per exact
// type, plus memoised answers for requested base types and interfaces.
//
// Both parts are flat arrays: a container or a pass holds a handful of types, where a linear scan
// beats hashing, and clearing keeps the capacity, so a pooled cache stops allocating once warm.

#include "engine/core/ref.h"
#include "game/frame/object_set.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace rl {

class TypedCache {
public:
    // Stores `object` under its exact type. If an object of that exact type is there already,
    // nothing changes and the answer is false, with the stored one in `registered` when given.
    bool TryRegister(const AnyRef& object, AnyRef* registered = nullptr);
    // The object stored under `type`, else the first one (in insertion order) assignable to it,
    // which is then also stored under `type`. A miss is remembered too, until an object that
    // can answer it is registered.
    bool TryGet(TypeId type, AnyRef& object);
    void AddAllObjectsTo(ObjectSet& target) const;
    void Clear();

    // Moves on whenever an answer of TryGet may change: a registration or a Clear. A found answer
    // never changes until the next Clear; only a miss may turn into a hit.
    uint64_t Version() const { return _version; }

private:
    std::vector<AnyRef> _all;
    std::vector<std::pair<TypeId, AnyRef>> _byType;
    uint64_t _version = 1;
};

} // namespace rl
