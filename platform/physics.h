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

enum class BodyShape : uint8_t { Box, Sphere };

// One body of one shape; more shapes come with the vehicles that need them.
struct BodyDesc {
    BodyMotion motion = BodyMotion::Static;
    BodyShape shape = BodyShape::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // a box's metres from the centre to each face, each above 0
    float radius = 0.5f;                // a sphere's, in metres, above 0
    float mass = 1.0f;                  // kilograms, above 0; dynamic bodies only
    Pose pose;
};

class IPhysics {
public:
    virtual ~IPhysics() = default;

    // ArgumentError for a size or mass that is not above 0, or a pose that is not finite or whose
    // rotation has no length (a rotation of another length is normalised).
    virtual BodyHandle CreateBody(const BodyDesc& desc) = 0;
    virtual void DestroyBody(BodyHandle body) = 0;
    // Moves the body there at once, and the renderer does not blend from the old pose. A dynamic
    // body gets no velocity from the jump: it keeps the velocities it had, and wakes. A kinematic
    // body is taken to have moved there over the next step, so it pushes what lies in its path.
    // ArgumentError for a pose CreateBody would refuse.
    virtual void SetPose(BodyHandle body, const Pose& pose) = 0;
    virtual Pose GetPose(BodyHandle body) const = 0;
    // Metres per second, and radians per second about each axis. A static body's are zero. Only a
    // dynamic body's can be set (InvalidOperationError otherwise; ArgumentError for one that is not
    // finite), and setting them wakes it.
    virtual Vec3 GetLinearVelocity(BodyHandle body) const = 0;
    virtual Vec3 GetAngularVelocity(BodyHandle body) const = 0;
    virtual void SetLinearVelocity(BodyHandle body, const Vec3& velocity) = 0;
    virtual void SetAngularVelocity(BodyHandle body, const Vec3& velocity) = 0;
};

} // namespace rl
