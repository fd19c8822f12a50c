/*
 * Registers the entity, pooling and effect types with the type system, each under an explicit
 * name. Interfaces and bases come ahead of the types whose Reflect names them, as with
 * IDespawnable before BasicDespawnableObject; keep that order when adding a type.
 */
#include "game/frame/entities/register_entity_types.h"

#include "game/frame/entities/anchor_distance_despawning.h"
#include "game/frame/entities/basic_despawnable_object.h"
#include "game/frame/entities/cached_entity.h"
#include "game/frame/entities/camera_shake.h"
#include "game/frame/entities/despawnable_particle_system.h"
#include "game/frame/entities/effect.h"
#include "game/frame/entities/on_global_event_activate_camera_shake.h"
#include "game/frame/entities/pool.h"
#include "game/frame/entities/spawn_anchor.h"
#include "game/frame/entities/time_despawning.h"
#include "game/frame/entities/typed_effect_spawner.h"
#include "game/frame/entities/typed_effect_spawner_resolver.h"

namespace rl {

void RegisterEntityTypes() {
    // Effects play particles and shake the camera through these platform interfaces.

    DefineInterface<IEntity>("IEntity");
    DefineInterface<IDespawnable>("IDespawnable");
    DefineType<EntityBase>("EntityBase");
    // The chain runs from IEntity through EntityBase to this type: its own Reflect names only
    // EntityBase, which in turn names the interface.
    DefineType<CachedEntity>("CachedEntity");
    DefineType<BasicDespawnableObject>("BasicDespawnableObject");
    DefineType<SpawnAnchor>("SpawnAnchor");
    DefineType<TimeDespawning>("TimeDespawning");
    DefineType<AnchorDistanceDespawning>("AnchorDistanceDespawning");
    DefineType<Pool>("Pool");

    DefineType<EffectType>("EffectType");
    DefineType<Effect>("Effect");
    // Reflects BasicDespawnableObject as its base and does not list IDespawnable itself; the base
    // declares that interface.
    DefineType<DespawnableParticleSystem>("DespawnableParticleSystem");
    DefineInterface<ISpawner<Effect>>("ISpawner<Effect>");
    // Each instantiation of the spawner templates is a type of its own, so pooling another kind of
    // part through PoolSpawner takes another pair of definitions like these two.
    DefineType<PoolSpawner<Effect>>("PoolSpawner<Effect>");
    DefineInterface<ITypedEffectSpawner>("ITypedEffectSpawner");
    DefineType<TypedEffectPoolSpawner>("TypedEffectPoolSpawner");
    DefineInterface<ITypedEffectSpawnerResolver>("ITypedEffectSpawnerResolver");
    DefineType<TypedEffectSpawnerResolver>("TypedEffectSpawnerResolver");
    DefineType<CameraShake>("CameraShake");
    DefineType<OnGlobalEvent_ActivateCameraShake>("OnGlobalEvent_ActivateCameraShake");
}

} // namespace rl
