/*
 * Moves a virtual camera's position, rotation and field of view together as one tween. Capture
 * stores the starting pose in the record, CameraPoseTo stores the target in the matching slots,
 * and apply blends the two. One amount drives all three parts, so they stay in step.
 */
#include "engine/tween/camera_tweens.h"

#include "engine/camera/virtual_camera.h"
#include "engine/core/pose_conversions.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_system.h"

namespace rl {
namespace {

VirtualCamera& CameraOf(const TweenRecord& tween) {
    return static_cast<VirtualCamera&>(*tween.target);
}

bool CaptureCameraPose(TweenRecord& tween) {
    const VirtualCamera& camera = CameraOf(tween);
    // The slot has four components; the unused w is zero here and in the target, and apply drops
    // it.
    tween.from.vector = glm::vec4(camera.GetGameObject().Position(), 0.0f);
    tween.from.rotation = camera.GetGameObject().Rotation();
    tween.from.scalar = camera.FieldOfView();
    return true;
}

void ApplyCameraPose(TweenRecord& tween, float amount, double) {
    VirtualCamera& camera = CameraOf(tween);
    camera.GetGameObject().SetPosition(glm::vec3(MixVector(tween, amount)));
    camera.GetGameObject().SetRotation(glm::slerp(tween.from.rotation, tween.to.rotation, amount));
    camera.SetFieldOfView(MixScalar(tween, amount));
}

// The record keeps a pointer to this table, so it needs static lifetime.
constexpr TweenOps kPose{"CameraPoseTo", &CaptureCameraPose, &ApplyCameraPose};

} // namespace

Tween CameraPoseTo(VirtualCamera& camera, const Pose& pose, float fieldOfViewDegrees, double duration) {
    TweenRecord tween;
    tween.ops = &kPose;
    tween.target = &camera;
    tween.targetId = camera.Id();
    tween.to.vector = glm::vec4(ToGlm(pose.position), 0.0f);
    tween.to.rotation = ToGlm(pose.rotation);
    tween.to.scalar = fieldOfViewDegrees;
    tween.duration = duration;
    return TweenSystem::Of(camera.GetWorld()).Start(std::move(tween));
}

} // namespace rl
