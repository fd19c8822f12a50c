#pragma once
// Small vector helpers: replacing some components, and distances on the ground plane, where
// height does not count (how far a spawned object is behind the vehicle).

#include <cmath>
#include <glm/glm.hpp>
#include <optional>
#include <tuple>

namespace rl {

inline std::tuple<float, float, float> Deconstruct(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline std::tuple<float, float> Deconstruct(glm::vec2 v) {
    return {v.x, v.y};
}

// The vector with each given component replaced.
inline glm::vec3 With(glm::vec3 v, std::optional<float> x = {}, std::optional<float> y = {},
                      std::optional<float> z = {}) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}
inline glm::vec2 With(glm::vec2 v, std::optional<float> x = {}, std::optional<float> y = {}) {
    return {x.value_or(v.x), y.value_or(v.y)};
}

inline float SqrDistanceXZ(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
inline float DistanceXZ(glm::vec3 a, glm::vec3 b) {
    return std::sqrt(SqrDistanceXZ(a, b));
}

} // namespace rl
