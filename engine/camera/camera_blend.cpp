/*
 * Turns blend time into a weight, and two views into the one between them.
 */
#include "engine/camera/camera_blend.h"

#include "engine/core/pose_conversions.h"

#include <algorithm>

namespace rl {

float BlendWeight(CameraBlendCurve curve, float progress) {
    // Progress outside 0 to 1 holds at the curve's ends.
    const float t = std::clamp(progress, 0.0f, 1.0f);
    switch (curve) {
    case CameraBlendCurve::Cut:
        return 1.0f;
    case CameraBlendCurve::Linear:
        return t;
    case CameraBlendCurve::EaseInOut:
        // Slow at both ends: a quarter of the way gives 0.0625 * 2.5 = 0.156.
        return t * t * (3.0f - 2.0f * t);
    case CameraBlendCurve::EaseIn:
        return t * t;
    case CameraBlendCurve::EaseOut:
        // The mirror of EaseIn: a quarter of the way already gives 0.4375.
        return 1.0f - (1.0f - t) * (1.0f - t);
    }
    // Reached only by a value outside the enumerators, which blends linearly.
    return t;
}

CameraView BlendViews(const CameraView& from, const CameraView& to, float weight) {
    const auto mix = [weight](float a, float b) { return a + (b - a) * weight; };
    CameraView view;
    view.pose = ToPose(glm::mix(ToGlm(from.pose.position), ToGlm(to.pose.position), weight),
                       glm::slerp(ToGlm(from.pose.rotation), ToGlm(to.pose.rotation), weight));
    view.verticalFovDegrees = mix(from.verticalFovDegrees, to.verticalFovDegrees);
    view.nearPlane = mix(from.nearPlane, to.nearPlane);
    view.farPlane = mix(from.farPlane, to.farPlane);
    return view;
}

} // namespace rl
