#pragma once
// A despawnable scene object: spawned while its object is active. However it gets hidden (its own
// Despawn, or something deactivating the object directly) it reports Despawned, so a pool never
// loses track of it. A direct Despawn reports twice: once from the deactivation, once itself.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/despawnable.h"

namespace rl {

class BasicDespawnableObject : public Component, public IDespawnable {
public:
    bool IsSpawned() const override;
    void Spawn(glm::vec3 position, glm::quat rotation) override;
    void Despawn() override;
    ListenerList<IDespawnable&>& Despawned() override { return _despawned; }

    static void Reflect(TypeBuilder<BasicDespawnableObject>& t) {
        t.Base<Component>().Implements<IDespawnable>();
    }

protected:
    void OnDisable() override;

private:
    ListenerList<IDespawnable&> _despawned;
};

} // namespace rl
