#pragma once
// The matrices of a camera view, as the GPU renderer draws with them: the engine's frame is
// left-handed (+X right, +Y up, +Z forward), so the projection is the left-handed one and the
// picture is not mirrored. WorldToScreen (platform/camera_view.h) lands a point where these draw it.

#include "platform/camera_view.h"

#include <glm/glm.hpp>

namespace rl {

// World to the camera's frame (+Z ahead of it).
glm::mat4 ViewMatrix(const CameraView& view);
// The camera's frame to clip space (depth -1 at the near plane to 1 at the far one).
glm::mat4 ProjectionMatrix(const CameraView& view, float aspect);

} // namespace rl
