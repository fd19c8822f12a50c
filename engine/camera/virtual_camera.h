#pragma once
// A virtual camera (platform/camera_rig.h): a place the rig can show, kept on its own scene object.
//
// With no targets the camera is its object's placement as it is (a direct pose, which code or
// designer data sets). With a follow target it moves its object to the target's tracked point plus
// the follow offset (in the world's axes, turned by the follow angle about the vertical), pulled
// back by the framing distance along the camera's view; each axis of that frame closes the gap to
// where it should be with its own damping. With a look-at target it turns its object to face the
// target's tracked point, with the rotation damping. A target's tracked point is its position plus
// the tracked-object offset in the target's own axes (a point above a vehicle's roof, say).
//
// Damping is a time in seconds: in that time the camera closes all but 1/e (about 37%) of the
// gap, the same however the time is cut into frames; 0 is rigid. The first update after the camera
// is enabled, or after SnapToTargets, goes straight to its targets.
//
// The noise (the shake) is added to the view the rig shows, not to the object, so that following
// never drifts with it.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/camera_rig.h"
#include "platform/camera_view.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace rl {

class CameraRig;

class VirtualCamera final : public Component, public IVirtualCamera, public ICameraNoise {
public:
    // [SECTION] IVirtualCamera
    ICameraNoise& Noise() override { return *this; }
    int Priority() const override { return _priority; }
    void SetPriority(int priority) override { _priority = priority; }
    bool IsLive() const override;
    GameObject* FollowTarget() const override { return _follow.Get(); }
    void SetFollowTarget(GameObject* target) override;
    GameObject* LookAtTarget() const override { return _lookAt.Get(); }
    void SetLookAtTarget(GameObject* target) override;
    float FollowAngle() const override { return _followAngle; }
    void SetFollowAngle(float degrees) override { _followAngle = degrees; }
    float FieldOfView() const override { return _fieldOfView; }
    void SetFieldOfView(float degrees) override { _fieldOfView = degrees; }
    void SnapToTargets() override { _snap = true; }

    // [SECTION] ICameraNoise
    float AmplitudeGain() const override { return _amplitudeGain; }
    void SetAmplitudeGain(float gain) override { _amplitudeGain = gain; }
    float FrequencyGain() const override { return _frequencyGain; }
    void SetFrequencyGain(float gain) override { _frequencyGain = gain; }

    // [SECTION] For the rig
    // Follows the targets for `deltaTime` seconds of game time, and moves the noise on.
    void Advance(double deltaTime);
    // The object's placement with the noise on it, and the lens.
    CameraView View() const;
    // When the rig took the camera in; between equal priorities the latest shows.
    uint64_t EnabledStamp() const { return _enabledStamp; }
    void SetEnabledStamp(uint64_t stamp) { _enabledStamp = stamp; }

    static void Reflect(TypeBuilder<VirtualCamera>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 TrackedPoint(const GameObject& target) const;
    glm::vec3 DampedPosition(glm::vec3 current, glm::vec3 desired, const glm::quat& frame,
                             float deltaTime) const;

    int _priority = 10;
    Ref<GameObject> _follow;
    Ref<GameObject> _lookAt;
    glm::vec3 _followOffset{0.0f, 3.0f, -8.0f}; // behind and above
    float _followAngle = 0.0f;                  // degrees
    float _framingDistance = 0.0f;              // metres
    glm::vec3 _trackedObjectOffset{0.0f};
    glm::vec3 _positionDamping{0.3f}; // seconds: sideways, up, along the follow frame's forward
    float _rotationDamping = 0.2f;    // seconds
    float _fieldOfView = 60.0f;       // vertical degrees
    float _nearPlane = 0.1f;
    float _farPlane = 1000.0f;
    // The noise profile: how far the camera wanders at full gain, in metres along its own axes and
    // in degrees about them, and how many swings a second.
    glm::vec3 _noisePosition{0.0f};
    glm::vec3 _noiseRotation{0.0f};
    float _noiseFrequency = 1.0f;
    int32_t _noiseSeed = 0;
    float _amplitudeGain = 1.0f;
    float _frequencyGain = 1.0f;

    CameraRig* _rig = nullptr; // while enabled, the rig it is part of (none in a world without one)
    uint64_t _enabledStamp = 0;
    bool _snap = true;
    // Swings of the noise so far: the frequency is integrated, so that a change of the frequency
    // gain changes the speed of the shake without a jump in it.
    double _noisePhase = 0.0;
};

} // namespace rl
