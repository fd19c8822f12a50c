/*
 * Projects a world point by hand: into the camera's own axes, through the perspective divide, then
 * from -1..1 to pixels.
 */
#include "engine/camera/world_to_screen.h"

#include "engine/core/pose_conversions.h"

#include <cmath>

namespace rl {

std::optional<ScreenPoint> WorldToScreen(const CameraView& view, const Viewport& viewport, glm::vec3 point) {
    if (!(viewport.width > 0.0f && viewport.height > 0.0f)) return std::nullopt;
    const glm::vec3 local = glm::inverse(ToGlm(view.pose.rotation)) * (point - ToGlm(view.pose.position));
    // The negated test also turns away a NaN depth.
    if (!(local.z > 0.0f)) return std::nullopt;
    const float tanHalf = std::tan(glm::radians(view.verticalFovDegrees) * 0.5f);
    const float aspect = viewport.width / viewport.height;
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    // With a 90 degree field of view tanHalf is 1, so a point 10 ahead and 10 up gives ndcY = 1
    // and lands at viewport.y.
    const float ndcY = local.y / (local.z * tanHalf);
    return ScreenPoint{{viewport.x + (ndcX + 1.0f) * 0.5f * viewport.width,
                        viewport.y + (1.0f - ndcY) * 0.5f * viewport.height},
                       local.z};
}

} // namespace rl
