#pragma once
// Between the engine's glm placements and the plain poses of platform/physics.h.

#include "engine/scene/game_object.h"
#include "platform/pose.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

inline Vec3 ToVec3(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

inline glm::vec3 ToGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}

inline Quat ToQuat(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

inline glm::quat ToGlm(const Quat& q) {
    return {q.w, q.x, q.y, q.z};
}

// The object's world position and rotation, without its scale.
inline Pose PoseOf(const GameObject& object) {
    return {ToVec3(object.Position()), ToQuat(object.Rotation())};
}

} // namespace rl
