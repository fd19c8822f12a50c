#pragma once
// What the 3D pass draws from: where the camera is and its lens. The camera looks along its own +Z
// with its +Y up, in the engine's axes (+X right, +Y up, +Z forward).

#include "platform/pose.h"

namespace rl {

struct CameraView {
    Pose pose;
    float verticalFovDegrees = 60.0f; // the whole angle, top edge to bottom edge
    float nearPlane = 0.1f;           // metres in front of the camera
    float farPlane = 1000.0f;

    friend bool operator==(const CameraView&, const CameraView&) = default;
};

} // namespace rl
