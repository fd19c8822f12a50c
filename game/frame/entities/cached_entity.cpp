/*
 * Searches the hierarchy for a part on the first request and answers from the cache while that
 * part lives.
 */
#include "game/frame/entities/cached_entity.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"

namespace rl {

void* CachedEntity::Find(TypeId type) {
    Ref<Component>& cached = _cache[type];
    if (!cached) {
        Component* found = GetGameObject().GetComponentInChildren(type, _searchInInactiveChildren);
        if (!found)
            throw InvalidOperationError("There is no component of type " + type->name + " in children of " +
                                        GetGameObject().DisplayName() + ".");
        cached = RefTo(*found);
    }
    // The cast to void* gives the start of the complete object, which matches the exact type
    // passed beside it.
    return CastTo(dynamic_cast<void*>(cached.Get()), cached->Type(), type);
}

} // namespace rl
