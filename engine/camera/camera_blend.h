#pragma once
// Blending one camera view into another: how far along the curve a blend is, and the view between.

#include "platform/camera_rig.h"
#include "platform/camera_view.h"

namespace rl {

// The share of the new view (0 to 1) at `progress`, the part of the blend's time gone (0 to 1).
float BlendWeight(CameraBlendCurve curve, float progress);

// `from` at weight 0, `to` at 1: positions and lenses in a straight line, rotations along the
// shorter arc.
CameraView BlendViews(const CameraView& from, const CameraView& to, float weight);

} // namespace rl
