#include "game/frame/entities/despawnable_particle_system.h"

#include "game/frame/validation.h"

namespace rl {

void DespawnableParticleSystem::Awake() {
    Particles();
}

IParticleSystem& DespawnableParticleSystem::Particles() {
    // Also from Spawn: a pool may spawn an object made in the same creation batch, before it woke.
    if (!_particles) {
        Component& found = Require(this, TypeOf<IParticleSystem>());
        _particles = Ref<IParticleSystem>(&detail::As<IParticleSystem>(found), found.Id());
        _particles->SetStoppedHandler([this] { OnParticlesStopped(); });
    }
    return *_particles;
}

void DespawnableParticleSystem::OnDestroy() {
    // The system may outlive this component (a component destroyed on its own).
    if (_particles) _particles->SetStoppedHandler({});
}

void DespawnableParticleSystem::Spawn(glm::vec3 position, glm::quat rotation) {
    BasicDespawnableObject::Spawn(position, rotation);
    IParticleSystem& particles = Particles();
    particles.Clear();
    particles.Play();
}

void DespawnableParticleSystem::OnParticlesStopped() {
    if (IsSpawned()) Despawn();
}

} // namespace rl
