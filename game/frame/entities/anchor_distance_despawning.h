#pragma once
// Despawns its object once it is far enough from the spawn anchor on the ground plane, but not
// before a minimum lifetime, so that something spawned ahead of a fast vehicle is seen at all.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/despawnable.h"
#include "game/frame/entities/spawn_anchor.h"

namespace rl {

class AnchorDistanceDespawning final : public Component {
public:
    void Construct(Ref<IDespawnable> despawnable, Ref<SpawnAnchor> spawnAnchor) {
        _despawnable = despawnable;
        _spawnAnchor = spawnAnchor;
    }

    static void Reflect(TypeBuilder<AnchorDistanceDespawning>& t) {
        t.Base<Component>()
            .Construct(&AnchorDistanceDespawning::Construct)
            .Field("_despawnDistance", &AnchorDistanceDespawning::_despawnDistance)
            .Field("_minLifetime", &AnchorDistanceDespawning::_minLifetime);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _despawnDistance = 75.0f;
    float _minLifetime = 10.0f;
    Ref<IDespawnable> _despawnable;
    Ref<SpawnAnchor> _spawnAnchor;
    double _enabledAt = 0.0;
};

} // namespace rl
