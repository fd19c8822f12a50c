#pragma once
// Something that can be pushed and measured as one body, whatever it is made of.

#include "platform/physics.h"

#include <glm/glm.hpp>

namespace rl {

class IPhysical {
public:
    virtual ~IPhysical() = default;

    virtual void AddForce(glm::vec3 force, ForceMode mode) = 0;
    // Metres per second, world space.
    virtual glm::vec3 Velocity() const = 0;
    virtual glm::vec3 WorldCenterOfMass() const = 0;
};

} // namespace rl
