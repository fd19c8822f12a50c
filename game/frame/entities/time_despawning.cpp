/*
 * Stamps the world time on each enable, so a reused object gets its full lifetime again before
 * Update despawns it.
 */
#include "game/frame/entities/time_despawning.h"

#include "engine/scene/world.h"

namespace rl {

void TimeDespawning::OnEnable() {
    _enabledAt = GetWorld().Time().time;
}

void TimeDespawning::Update() {
    if (_despawnable->IsSpawned() && GetWorld().Time().time > _enabledAt + _lifetime) _despawnable->Despawn();
}

} // namespace rl
