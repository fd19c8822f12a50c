#pragma once
// Spawners of one effect kind each, so that the resolver on a parent object can hand out the
// right pool for an EffectType.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/entities/effect.h"
#include "game/frame/entities/pool_spawner.h"

namespace rl {

class ITypedEffectSpawner {
public:
    virtual ~ITypedEffectSpawner() = default;

    // The kind of effect it spawns; null when the designer set none.
    virtual const EffectType* Type() const = 0;
    // Itself as a spawner: implementers are spawners of effects.
    virtual ISpawner<Effect>& Spawner() = 0;
};

class TypedEffectPoolSpawner final : public PoolSpawner<Effect>, public ITypedEffectSpawner {
public:
    const EffectType* Type() const override { return _type.Get(); }
    ISpawner<Effect>& Spawner() override { return *this; }

    static void Reflect(TypeBuilder<TypedEffectPoolSpawner>& t) {
        t.Base<PoolSpawner<Effect>>().Implements<ITypedEffectSpawner>().Field("_type",
                                                                              &TypedEffectPoolSpawner::_type);
    }

private:
    Ref<EffectType> _type;
};

} // namespace rl
