#pragma once
// Where a point of the world shows on screen, so that the UI can follow what moves in 3D (a label
// over a vehicle, an arrow to the finish).

#include "platform/camera_view.h"

#include <glm/glm.hpp>
#include <optional>

namespace rl {

// The part of the window the view is drawn into, in pixels, from the window's top-left corner.
struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ScreenPoint {
    glm::vec2 pixel; // from the window's top-left corner, y down
    float depth;     // metres in front of the camera, along its view direction
};

// The point as `view` sees it in `viewport`: the centre of the view for a point straight ahead,
// the top edge for one at the top of the field of view. A point beside or beyond the edges (or past
// the far plane) gets a pixel outside the viewport; one that is not in front of the camera, or a
// viewport without area, gets none.
std::optional<ScreenPoint> WorldToScreen(const CameraView& view, const Viewport& viewport, glm::vec3 point);

} // namespace rl
