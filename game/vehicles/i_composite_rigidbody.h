#pragma once
// A vehicle as one body: its parts (chassis, wheels, hinged parts) pushed, placed and measured
// together. Everything that moves or measures a vehicle goes through this, never through its parts.

#include "game/vehicles/i_physical.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

class GameObject;

class ICompositeRigidbody : public IPhysical {
public:
    // The scene object that carries the body (the root of the vehicle).
    virtual GameObject& SceneObject() const = 0;
    // The point that stands for the vehicle's position, in world space. Setting it moves the whole
    // vehicle by the difference, so the parts keep their placement relative to each other.
    virtual glm::vec3 PrimaryPosition() const = 0;
    virtual void SetPrimaryPosition(glm::vec3 position) = 0;
    // The world rotation of that point. Setting it turns the point's own transform only.
    virtual glm::quat PrimaryRotation() const = 0;
    virtual void SetPrimaryRotation(glm::quat rotation) = 0;
    // Stops every part where it is: no linear or angular velocity left.
    virtual void ClearVelocities() = 0;
};

} // namespace rl
