#pragma once
// Something that can be placed in the world, taken out again and reused: pooled effects and
// level pieces. Despawned tells whoever handed it out (a pool) that it is free again.

#include "game/frame/listener_list.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

class IDespawnable {
public:
    virtual ~IDespawnable() = default;

    virtual bool IsSpawned() const = 0;
    virtual void Spawn(glm::vec3 position, glm::quat rotation) = 0;
    virtual void Despawn() = 0;
    // Sender: the object. May come more than once per despawn: listeners treat a repeat as one.
    virtual ListenerList<IDespawnable&>& Despawned() = 0;
};

} // namespace rl
