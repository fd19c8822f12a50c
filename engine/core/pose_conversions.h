#pragma once
// The plain placement structs of the system interfaces (platform/pose.h) to and from glm, which the
// engine computes with: the one place the two meet.

#include "platform/pose.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

inline glm::vec3 ToGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::quat ToGlm(const Quat& q) {
    return {q.w, q.x, q.y, q.z};
}
inline Vec3 ToVec3(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline Quat ToQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Pose ToPose(const glm::vec3& position, const glm::quat& rotation) {
    return {ToVec3(position), ToQuat(rotation)};
}

} // namespace rl
