/*
 * Extracts frustum planes from a matrix and tests spheres against them; a mesh's sphere is built
 * once in its own frame, then moved by Transformed for each test in the world.
 */
#include "engine/render/culling.h"

#include <algorithm>

namespace rl {

Frustum FrustumOf(const glm::mat4& viewProjection) {
    // Rows of the matrix: a point is inside when -w <= x, y, z <= w (Gribb and Hartmann's planes).
    const glm::mat4 m = glm::transpose(viewProjection);
    Frustum frustum;
    // With m[3] giving w and m[0] giving x, their sum is w + x, which is 0 or more when x >= -w.
    frustum.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Unit normals make the plane equation a true distance, comparable with a sphere's radius.
    for (glm::vec4& plane : frustum.planes)
        plane /= glm::length(glm::vec3(plane));
    return frustum;
}

bool MayBeSeen(const Frustum& frustum, const BoundingSphere& sphere) {
    for (const glm::vec4& plane : frustum.planes)
        if (glm::dot(glm::vec3(plane), sphere.centre) + plane.w < -sphere.radius) return false;
    return true;
}

BoundingSphere BoundsOf(std::span<const ModelVertex> vertices) {
    if (vertices.empty()) return {};
    glm::vec3 low = vertices.front().position, high = low;
    for (const ModelVertex& vertex : vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    BoundingSphere sphere{(low + high) * 0.5f, 0.0f};
    for (const ModelVertex& vertex : vertices)
        sphere.radius = std::max(sphere.radius, glm::distance(sphere.centre, vertex.position));
    return sphere;
}

BoundingSphere Transformed(const BoundingSphere& sphere, const glm::mat4& model) {
    // The columns' lengths are the axis scales: scales of 1, 3 and 2 triple the radius.
    const float stretch = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(sphere.centre, 1.0f)), sphere.radius * stretch};
}

} // namespace rl
