#pragma once
// Places in the world as the systems take and give them: metres in the engine's right-handed
// frame (y up), rotations as unit quaternions. Plain structs so that no system interface carries
// a math library's type; the engine converts at the boundary.

namespace rl {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A unit quaternion; the default is no rotation.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    friend bool operator==(const Quat&, const Quat&) = default;
};

struct Pose {
    Vec3 position; // metres
    Quat rotation;

    friend bool operator==(const Pose&, const Pose&) = default;
};

} // namespace rl
