#include "engine/tween/smooth_damp.h"

#include <algorithm>

namespace rl {
namespace {

// A spring's decay e^-x for x = omega * dt, by the polynomial that is within 0.1% of it for the
// steps a frame takes and never goes negative.
float Decay(float x) {
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

constexpr float kShortestSmoothTime = 0.0001f;

} // namespace

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kShortestSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange) change *= maxChange / length;
    const glm::vec3 goal = current - change;
    const glm::vec3 pull = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * pull) * decay;
    glm::vec3 result = goal + (change + pull) * decay;
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // One axis of the vector form: its speed limit and its stop on the target are the same.
    glm::vec3 velocity3(velocity, 0.0f, 0.0f);
    const float result = SmoothDamp(glm::vec3(current, 0.0f, 0.0f), glm::vec3(target, 0.0f, 0.0f), velocity3,
                                    smoothTime, deltaTime, maxSpeed)
                             .x;
    velocity = velocity3.x;
    return result;
}

} // namespace rl
