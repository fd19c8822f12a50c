#pragma once
// The camera rig: virtual cameras that follow their targets, and the rig that shows one of them,
// blending from one to the next. Designer data places the cameras and sets how they follow; game
// code switches them (priority, enabling), hands them targets and shakes them (their noise).
//
// Which camera is shown: of the virtual cameras that are enabled on active objects, the one with
// the highest priority; between equals, the one enabled last. When that changes (a camera enabled,
// disabled or given another priority) the rig blends from the view it showed at that moment to the
// new camera, over the default blend; the first camera ever shown is cut to. With no camera enabled
// the view stays where it was.
//
// Time: cameras follow and shake in game time, so at a time scale of 0 they hold still. Blends run
// in game time too unless the blend asks for unscaled time: a blend in game time holds where it is
// while the time scale is 0 and goes on when time runs again.
//
// Switched off, the rig shows a plain view that code sets (SetPlainView) and moves each frame; it
// starts as the view the rig last showed, so switching off does not jump. Switched on again, the rig
// blends from the plain view to its camera.

#include "platform/camera_view.h"

#include <cstdint>

namespace rl {

// A scene object (engine/scene/game_object.h): what cameras follow and look at. A camera keeps it
// as a reference that reads as none once the object is destroyed.
class GameObject;

// How a blend moves from the old view to the new one over its time.
enum class CameraBlendCurve : uint8_t {
    Cut,       // at once, whatever the time
    Linear,    // evenly
    EaseInOut, // slow at both ends
    EaseIn,    // slow at the start
    EaseOut,   // slow at the end
};

struct CameraBlend {
    CameraBlendCurve curve = CameraBlendCurve::EaseInOut;
    float seconds = 1.0f;
    bool unscaledTime = false; // real seconds, which run while the game is frozen

    friend bool operator==(const CameraBlend&, const CameraBlend&) = default;
};

// The shaking of a virtual camera: its noise profile (designer data: how far and how fast it
// wanders) scaled by two gains. An amplitude gain of 0 is no shake at all; a frequency gain of 2
// shakes twice as fast.
class ICameraNoise {
public:
    virtual ~ICameraNoise() = default;

    virtual float AmplitudeGain() const = 0;
    virtual void SetAmplitudeGain(float gain) = 0;
    virtual float FrequencyGain() const = 0;
    virtual void SetFrequencyGain(float gain) = 0;
};

class IVirtualCamera {
public:
    virtual ~IVirtualCamera() = default;

    virtual ICameraNoise& Noise() = 0;

    virtual int Priority() const = 0;
    virtual void SetPriority(int priority) = 0;
    // Shown by the rig, or being blended to.
    virtual bool IsLive() const = 0;

    // The object the camera moves after, keeping its offset from it; null clears it, and the camera
    // then stays where it is.
    virtual GameObject* FollowTarget() const = 0;
    virtual void SetFollowTarget(GameObject* target) = 0;
    // The object the camera turns to; null: the camera keeps the rotation of its own object.
    virtual GameObject* LookAtTarget() const = 0;
    virtual void SetLookAtTarget(GameObject* target) = 0;
    // Degrees about the vertical by which the follow offset (in the world's axes) is turned around
    // the target. As +90 turns forward into right, it takes a camera that follows from behind (-Z)
    // round to the target's left (-X).
    virtual float FollowAngle() const = 0;
    virtual void SetFollowAngle(float degrees) = 0;
    virtual float FieldOfView() const = 0; // vertical, degrees
    virtual void SetFieldOfView(float degrees) = 0;
    // The next update puts the camera where its targets ask, without damping: after a teleport of
    // what it follows, so that it does not glide across the level.
    virtual void SnapToTargets() = 0;
};

// The rig itself, an engine system: World::FindSystem<ICameraRig>().
class ICameraRig {
public:
    virtual ~ICameraRig() = default;

    // What the 3D pass draws from this frame: settled after LateUpdate.
    virtual CameraView LiveView() const = 0;
    // The camera shown (or blended to); null when none is enabled or the rig is switched off.
    virtual IVirtualCamera* LiveCamera() const = 0;
    virtual bool IsBlending() const = 0;

    virtual CameraBlend DefaultBlend() const = 0;
    virtual void SetDefaultBlend(const CameraBlend& blend) = 0;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The view shown while the rig is switched off.
    virtual void SetPlainView(const CameraView& view) = 0;
};

} // namespace rl
