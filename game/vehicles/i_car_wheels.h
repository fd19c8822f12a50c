#pragma once
// The drive of a vehicle: whether its wheels turn at all, and which way the player drives.
//
// A component implementing it answers Enabled with its own component state (Component::Enabled):
// a vehicle's wheels are switched on by its activator. The switch's proxy forwards both to the
// current body, so a value written through it belongs to that body only.

namespace rl {

class ICarWheels {
public:
    virtual ~ICarWheels() = default;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // -1 .. 1 from the player's input: positive forward, negative backward, 0 no drive.
    virtual float MovementDirection() const = 0;
    virtual void SetMovementDirection(float direction) = 0;
};

} // namespace rl
