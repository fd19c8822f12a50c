#pragma once
// An entity whose parts are its own components and its descendants', found once per type and
// remembered: vehicles are asked for the same few parts every frame.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/entities/entity.h"

#include <unordered_map>

namespace rl {

class CachedEntity final : public EntityBase {
public:
    static void Reflect(TypeBuilder<CachedEntity>& t) {
        t.Base<EntityBase>().Field("_searchInInactiveChildren", &CachedEntity::_searchInInactiveChildren);
    }

protected:
    void* Find(TypeId type) override;

private:
    bool _searchInInactiveChildren = false;
    // Refs, so that a part destroyed since is looked up afresh instead of handed out dangling.
    std::unordered_map<TypeId, Ref<Component>> _cache;
};

} // namespace rl
