#pragma once
// Spawns T through the pool on its own scene object: the pooled entity's part of type T.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/pool.h"
#include "game/frame/entities/spawner.h"
#include "game/frame/validation.h"

namespace rl {

template <class T>
class PoolSpawner : public Component, public ISpawner<T> {
public:
    T& Spawn(glm::vec3 position, glm::quat rotation) override {
        return Require<Pool>(this).GetObject(position, rotation).template Get<T>();
    }

    static void Reflect(TypeBuilder<PoolSpawner>& t) {
        t.template Base<Component>().template Implements<ISpawner<T>>();
    }
};

} // namespace rl
