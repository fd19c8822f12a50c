/*
 * Restarts the lifetime clock at each enabling and checks the distance only once the minimum has
 * passed.
 */
#include "game/frame/entities/anchor_distance_despawning.h"

#include "engine/core/vector_extensions.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rl {

void AnchorDistanceDespawning::OnEnable() {
    _enabledAt = GetWorld().Time().time;
}

void AnchorDistanceDespawning::Update() {
    // With the default of 10, an object enabled at 100 cannot despawn here before 110.
    if (GetWorld().Time().time - _enabledAt < _minLifetime || !_despawnable->IsSpawned()) return;
    if (DistanceXZ(GetGameObject().Position(), _spawnAnchor->Position()) >= _despawnDistance)
        _despawnable->Despawn();
}

} // namespace rl
