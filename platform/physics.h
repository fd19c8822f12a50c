#pragma once
// The physics world as the game drives it: rigid bodies made, moved and read back by handle. The
// simulation steps once per fixed step (docs/frame-order.md); a dynamic body's pose is what the
// last step left. Distances are metres, masses kilograms, time seconds.
//
// A body's handle is the caller's to destroy (a component's OnDestroy). Destroying a null handle
// or a body already destroyed is harmless; every other use of one is a bug in the caller and
// throws ArgumentError (engine/core/errors.h).

#include "platform/handle.h"
#include "platform/pose.h"

#include <cstdint>

namespace rl {

using BodyHandle = Handle<struct BodyTag>;

enum class BodyMotion : uint8_t {
    Static,    // never moves (the track, walls)
    Kinematic, // moved only by SetPose; pushes dynamic bodies, is not pushed
    Dynamic,   // moved by the simulation
};

// A box body; more shapes come with the vehicles that need them.
struct BodyDesc {
    BodyMotion motion = BodyMotion::Static;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // metres from the centre to each face, each above 0
    float mass = 1.0f;                  // kilograms, above 0; dynamic bodies only
    Pose pose;
};

class IPhysics {
public:
    virtual ~IPhysics() = default;

    // ArgumentError for a size or mass that is not above 0.
    virtual BodyHandle CreateBody(const BodyDesc& desc) = 0;
    virtual void DestroyBody(BodyHandle body) = 0;
    // Moves the body there at once (a teleport: no velocity comes of it, and the renderer does not
    // blend from the old pose).
    virtual void SetPose(BodyHandle body, const Pose& pose) = 0;
    virtual Pose GetPose(BodyHandle body) const = 0;
};

} // namespace rl
