#pragma once
// The view the renderer draws from, and where a point of the world lands on the screen under it,
// so that UI can follow things in 3D (a marker over a checkpoint). The camera looks along its
// pose's forward (+Z), with +X to the right of the screen and +Y up.

#include "platform/pose.h"

#include <cmath>
#include <optional>

namespace rl {

struct CameraView {
    Pose pose;
    float verticalFovDegrees = 60.0f;
    float nearPlane = 0.1f; // metres
    float farPlane = 1000.0f;

    friend bool operator==(const CameraView&, const CameraView&) = default;
};

// What the renderer draws from until it is given a view: 14 m behind the origin and 6 m up,
// looking forward and 20 degrees down, which frames the start of a track.
inline CameraView DefaultCameraView() {
    CameraView view;
    view.pose.position = {0.0f, 6.0f, -14.0f};
    // A positive turn about X lowers the forward axis (engine/scene/game_object.h).
    const float half = 20.0f * 3.14159265358979f / 360.0f;
    view.pose.rotation = {std::sin(half), 0.0f, 0.0f, std::cos(half)};
    return view;
}

// Pixels, as the window's pointers are (platform/input.h): not the drawable's, which may be larger on a
// high-density display.
struct Viewport {
    float width = 0.0f;
    float height = 0.0f;
};

struct ScreenPoint {
    float x = 0.0f;     // pixels from the left edge; outside 0..width when off screen to a side
    float y = 0.0f;     // pixels from the top edge
    float depth = 0.0f; // metres in front of the camera, along its forward axis
};

// `v` turned by the unit quaternion `q`.
inline Vec3 Rotate(const Quat& q, const Vec3& v) {
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vec3 uv{q.y * v.z - q.z * v.y, q.z * v.x - q.x * v.z, q.x * v.y - q.y * v.x};
    const Vec3 uuv{q.y * uv.z - q.z * uv.y, q.z * uv.x - q.x * uv.z, q.x * uv.y - q.y * uv.x};
    return {v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
            v.z + 2.0f * (q.w * uv.z + uuv.z)};
}

// Where `point` is drawn on a viewport of that size; nothing for a point nearer than the near plane
// or behind the camera (it is not drawn), or for a viewport of no size. Points beside the screen
// still get their place, past its edges, so that a marker can point to them.
inline std::optional<ScreenPoint> WorldToScreen(const CameraView& view, const Viewport& viewport,
                                                const Vec3& point) {
    if (!(viewport.width > 0.0f && viewport.height > 0.0f)) return std::nullopt;
    const Quat& q = view.pose.rotation;
    const Vec3 offset{point.x - view.pose.position.x, point.y - view.pose.position.y,
                      point.z - view.pose.position.z};
    const Vec3 local = Rotate({-q.x, -q.y, -q.z, q.w}, offset);
    if (!(local.z >= view.nearPlane)) return std::nullopt;
    const float tanHalf = std::tan(view.verticalFovDegrees * 3.14159265358979f / 360.0f);
    const float aspect = viewport.width / viewport.height;
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    const float ndcY = local.y / (local.z * tanHalf);
    return ScreenPoint{(ndcX + 1.0f) * 0.5f * viewport.width, (1.0f - ndcY) * 0.5f * viewport.height,
                       local.z};
}

} // namespace rl
