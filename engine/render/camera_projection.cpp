/*
 * Turns a camera's pose and lens into the two matrices that, multiplied as projection * view, take
 * world points to clip space.
 */
#include "engine/render/camera_projection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

glm::mat4 ViewMatrix(const CameraView& view) {
    const Quat& q = view.pose.rotation;
    const glm::vec3 position(view.pose.position.x, view.pose.position.y, view.pose.position.z);
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    // An unturned camera at z = -5 sees the world origin at z = 5.
    return glm::inverse(cameraToWorld);
}

glm::mat4 ProjectionMatrix(const CameraView& view, float aspect) {
    return glm::perspectiveLH_NO(glm::radians(view.verticalFovDegrees), aspect, view.nearPlane,
                                 view.farPlane);
}

} // namespace rl
