#pragma once
// A pool of entities made from one template, so that frequently repeated objects (effects, level
// pieces) are reused instead of made and destroyed: objects are made up front, handed out oldest
// free first, and come back when they despawn. An empty pool grows; nothing is ever destroyed by
// it. The template's root carries an EntityBase and the entity an IDespawnable.

#include "engine/assets/template.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/despawnable.h"
#include "game/frame/entities/entity.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rl {

class Pool final : public Component {
public:
    // A free object spawned at the position and rotation; a new one when none is free.
    EntityBase& GetObject(glm::vec3 position, glm::quat rotation);

    // How many objects the pool has made.
    int Capacity() const { return static_cast<int>(_allObjects.size()); }
    int FreeCount() const { return static_cast<int>(_freeObjects.size()); }

    static void Reflect(TypeBuilder<Pool>& t) {
        t.Base<Component>()
            .Field("_template", &Pool::_template)
            .Field("_initialCapacity", &Pool::_initialCapacity);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    IDespawnable& Make(glm::vec3 position, glm::quat rotation);
    // Lets go of free objects whose entity or despawnable part was destroyed on its own.
    void DropDeadFreeObjects();
    // Repeats (a direct Despawn reports twice) find the object already free and change nothing.
    void OnDespawned(IDespawnable& despawnable);
    GlobalEventHandlerOf<IDespawnable&> DespawnHandler();

    Ref<Template> _template;
    int _initialCapacity = 10;
    std::vector<IDespawnable*> _allObjects;
    std::deque<IDespawnable*> _freeObjects;
    std::unordered_set<IDespawnable*> _freeSet;
    // Both parts are components that game code may destroy on their own while the pool lives: the
    // Refs tell when, so a freed part is never handed out or unhooked.
    struct Pooled {
        Ref<EntityBase> entity;
        Ref<IDespawnable> despawnable;
    };
    std::unordered_map<IDespawnable*, Pooled> _pooled;
};

} // namespace rl
