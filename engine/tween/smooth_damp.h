#pragma once
// Critically damped smoothing: a value that follows a moving goal as a spring that never
// overshoots would, for a camera that trails a vehicle or a needle that settles on a reading.
// The caller keeps the velocity between calls (start it at 0). `smoothTime` is about the time it
// takes to reach the goal; the approach is the same however the time is cut into frames. The speed
// is held below `maxSpeed`. A smoothTime of 0 or less is taken as a tiny one (the goal is reached
// at once); a deltaTime of 0 leaves value and velocity as they are.

#include <glm/glm.hpp>
#include <limits>

namespace rl {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Each axis on its own, with one length limit on the whole speed.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());

} // namespace rl
