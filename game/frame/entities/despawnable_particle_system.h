#pragma once
// A pooled particle effect: spawning restarts its particle system from nothing, and the effect
// goes back to its pool by itself once the system has finished playing.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/entities/basic_despawnable_object.h"
#include "platform/particles.h"

namespace rl {

class DespawnableParticleSystem final : public BasicDespawnableObject {
public:
    void Spawn(glm::vec3 position, glm::quat rotation) override;

    static void Reflect(TypeBuilder<DespawnableParticleSystem>& t) { t.Base<BasicDespawnableObject>(); }

protected:
    // Takes the particle system on its own scene object; none is a broken template.
    void Awake() override;
    void OnDestroy() override;

private:
    IParticleSystem& Particles();
    void OnParticlesStopped();

    Ref<IParticleSystem> _particles;
};

} // namespace rl
