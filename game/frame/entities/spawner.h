#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

// Hands out a ready T placed at the given position and rotation.
template <class T>
class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual T& Spawn(glm::vec3 position, glm::quat rotation) = 0;
};

} // namespace rl
