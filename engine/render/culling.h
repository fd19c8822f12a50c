#pragma once
// What the GPU renderer leaves out before it draws: instances whose bounding sphere is outside the
// view (or the sun's, for the shadow map), so a long track costs what can be seen of it.

#include "engine/assets/import/model_import.h"

#include <array>
#include <glm/glm.hpp>
#include <span>

namespace rl {

struct BoundingSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// The six planes of a view-projection's clip space (left, right, bottom, top, near, far), each
// facing inwards as ax + by + cz + d >= 0 inside.
struct Frustum {
    std::array<glm::vec4, 6> planes;
};

Frustum FrustumOf(const glm::mat4& viewProjection);
// False only when the sphere lies wholly outside a plane; one that straddles the edge is kept.
bool MayBeSeen(const Frustum& frustum, const BoundingSphere& sphere);
// Around the vertices' box: not the smallest sphere, but never smaller than the mesh.
BoundingSphere BoundsOf(std::span<const ModelVertex> vertices);
// The sphere around the mesh once `model` has placed, turned and stretched it.
BoundingSphere Transformed(const BoundingSphere& sphere, const glm::mat4& model);

} // namespace rl
