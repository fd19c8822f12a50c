/*
 * A virtual camera moves its own object after a follow target, turns it towards a look-at target,
 * and yields a view with shake added. Enabling joins the rig and disabling leaves it; in between
 * the rig calls Advance each frame and View for the camera it shows. Damping works on the pose
 * stored in the object, while shake touches only the returned view.
 */
#include "engine/camera/virtual_camera.h"

#include "engine/camera/camera_noise.h"
#include "engine/camera/camera_rig.h"
#include "engine/core/pose_conversions.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <cmath>

namespace rl {
namespace {

Ref<GameObject> RefOrNone(GameObject* object) {
    return object ? RefTo(*object) : Ref<GameObject>();
}

// The part of a gap left after `deltaTime` with `damping` seconds of damping.
float Remaining(float damping, float deltaTime) {
    // Exponential decay, so the result does not depend on how time is cut into frames: with 0.5
    // seconds of damping, 0.5 seconds leaves e^-1, about 37%, in one step or in many. Damping of 0
    // or less leaves no gap.
    return damping > 0.0f ? std::exp(-deltaTime / damping) : 0.0f;
}

// The rotation that looks along `direction` with the world's up as near up as it can be; none for
// a direction without length. Straight up or down, the camera's own up stands in for the world's.
bool LookRotation(glm::vec3 direction, const glm::quat& current, glm::quat& out) {
    const float length = glm::length(direction);
    // Also keeps the division below from producing NaN when camera and target coincide.
    if (!(length > 1e-6f)) return false;
    direction /= length;
    for (const glm::vec3 up : {kUp, current * kUp}) {
        // Within about 0.8 degrees of parallel, up and direction no longer fix a roll, so the next
        // candidate is tried. If both fail, the caller keeps its rotation.
        if (std::abs(glm::dot(direction, up)) < 0.9999f) {
            out = glm::quatLookAtLH(direction, up);
            return true;
        }
    }
    return false;
}

} // namespace

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Base<Component>()
        .Implements<IVirtualCamera>()
        .Implements<ICameraNoise>()
        .Field("_priority", &VirtualCamera::_priority)
        .Field("_follow", &VirtualCamera::_follow)
        .Field("_lookAt", &VirtualCamera::_lookAt)
        .Field("_followOffset", &VirtualCamera::_followOffset)
        .Field("_followAngle", &VirtualCamera::_followAngle)
        .Field("_framingDistance", &VirtualCamera::_framingDistance)
        .Field("_trackedObjectOffset", &VirtualCamera::_trackedObjectOffset)
        .Field("_positionDamping", &VirtualCamera::_positionDamping)
        .Field("_rotationDamping", &VirtualCamera::_rotationDamping)
        .Field("_fieldOfView", &VirtualCamera::_fieldOfView)
        .Field("_nearPlane", &VirtualCamera::_nearPlane)
        .Field("_farPlane", &VirtualCamera::_farPlane)
        .Field("_noisePosition", &VirtualCamera::_noisePosition)
        .Field("_noiseRotation", &VirtualCamera::_noiseRotation)
        .Field("_noiseFrequency", &VirtualCamera::_noiseFrequency)
        .Field("_noiseSeed", &VirtualCamera::_noiseSeed)
        .Field("_amplitudeGain", &VirtualCamera::_amplitudeGain)
        .Field("_frequencyGain", &VirtualCamera::_frequencyGain);
}

void VirtualCamera::OnEnable() {
    // The first Advance after enabling jumps to the target instead of gliding from an old pose.
    _snap = true;
    _rig = GetWorld().FindSystem<CameraRig>();
    if (_rig) _rig->Add(*this);
}

void VirtualCamera::OnDisable() {
    if (_rig) _rig->Remove(*this);
    _rig = nullptr;
}

bool VirtualCamera::IsLive() const {
    return _rig && _rig->LiveCamera() == this;
}

void VirtualCamera::SetFollowTarget(GameObject* target) {
    _follow = RefOrNone(target);
}

void VirtualCamera::SetLookAtTarget(GameObject* target) {
    _lookAt = RefOrNone(target);
}

glm::vec3 VirtualCamera::TrackedPoint(const GameObject& target) const {
    return target.Position() + target.Rotation() * _trackedObjectOffset;
}

glm::vec3 VirtualCamera::DampedPosition(glm::vec3 current, glm::vec3 desired, const glm::quat& frame,
                                        float deltaTime) const {
    // The gap is measured in the follow frame's axes, so each damping value keeps its meaning
    // relative to the follow angle, then is turned back to the world.
    glm::vec3 gap = glm::inverse(frame) * (desired - current);
    for (int axis = 0; axis < 3; ++axis)
        gap[axis] *= Remaining(_positionDamping[axis], deltaTime);
    return desired - frame * gap;
}

void VirtualCamera::Advance(double deltaTime) {
    const auto dt = static_cast<float>(deltaTime);
    // Phase is accumulated rather than computed from total time, so changing a frequency alters
    // the speed from now on without a jump. It comes before the early return, so a camera without
    // targets shakes too.
    _noisePhase += deltaTime * _noiseFrequency * _frequencyGain;
    const bool snap = _snap;
    _snap = false;
    GameObject& self = GetGameObject();
    const GameObject* follow = _follow.Get();
    const GameObject* lookAt = _lookAt.Get();
    if (!follow && !lookAt) return; // a direct pose: the object stays as placed

    glm::vec3 position = self.Position();
    glm::quat rotation = self.Rotation();
    if (follow) {
        const glm::quat frame = glm::angleAxis(glm::radians(_followAngle), kUp);
        const glm::vec3 desired =
            TrackedPoint(*follow) + frame * _followOffset - (rotation * kForward) * _framingDistance;
        position = snap ? desired : DampedPosition(position, desired, frame, dt);
    }
    glm::quat aim;
    // Slerp starts at the aim, so the remaining share is how much of the old rotation is kept: 0
    // lands on the aim.
    if (lookAt && LookRotation(TrackedPoint(*lookAt) - position, rotation, aim))
        rotation = snap ? aim : glm::slerp(aim, rotation, Remaining(_rotationDamping, dt));
    self.SetPosition(position);
    self.SetRotation(rotation);
}

CameraView VirtualCamera::View() const {
    const GameObject& self = GetGameObject();
    glm::vec3 position = self.Position();
    glm::quat rotation = self.Rotation();
    if (_amplitudeGain != 0.0f) {
        // Six channels, each its own curve of the one seed, so that no two move together.
        const double phase = _noisePhase;
        // Steps of six keep neighbouring seeds apart: seed 2 uses 12 to 17, seed 3 uses 18 to 23.
        const auto seed = static_cast<uint32_t>(_noiseSeed) * 6u;
        const auto channel = [&](uint32_t c) { return GradientNoise(phase, seed + c) * _amplitudeGain; };
        // The offset is along the camera's own axes, using the rotation before it is shaken.
        position += rotation * (_noisePosition * glm::vec3(channel(0), channel(1), channel(2)));
        rotation = rotation *
                   glm::quat(glm::radians(_noiseRotation * glm::vec3(channel(3), channel(4), channel(5))));
    }
    return {ToPose(position, rotation), _fieldOfView, _nearPlane, _farPlane};
}

} // namespace rl
