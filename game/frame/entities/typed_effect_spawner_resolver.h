#pragma once
// Hands out the spawner of an effect kind: the one typed spawner of that kind on its scene object
// or its active descendants, collected once when the resolver is created.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/effect.h"
#include "game/frame/entities/spawner.h"
#include "game/frame/entities/typed_effect_spawner.h"

#include <unordered_map>

namespace rl {

class ITypedEffectSpawnerResolver {
public:
    virtual ~ITypedEffectSpawnerResolver() = default;
    // Throws ArgumentError when no spawner makes that kind.
    virtual ISpawner<Effect>& Get(const EffectType& type) = 0;
};

class TypedEffectSpawnerResolver final : public Component, public ITypedEffectSpawnerResolver {
public:
    ISpawner<Effect>& Get(const EffectType& type) override;

    static void Reflect(TypeBuilder<TypedEffectSpawnerResolver>& t) {
        t.Base<Component>().Implements<ITypedEffectSpawnerResolver>();
    }

protected:
    // Two spawners of one kind are a broken scene: ArgumentError naming the kind.
    void Awake() override;

private:
    // By identity: effect kinds are assets that live as long as the world.
    std::unordered_map<const EffectType*, Ref<ITypedEffectSpawner>> _spawners;
};

} // namespace rl
