#pragma once
// A tween of a virtual camera's pose: its object's world position and rotation (along the shorter
// arc) and its field of view, together. A camera with follow or look-at targets moves after them
// each frame, so tween one without (a direct pose, engine/camera/virtual_camera.h).

#include "engine/tween/tween.h"
#include "platform/pose.h"

namespace rl {

class VirtualCamera;

Tween CameraPoseTo(VirtualCamera& camera, const Pose& pose, float fieldOfViewDegrees, double duration);

} // namespace rl
