#pragma once
// Which of a vehicle's axes point against the world's: after a roll onto the roof or a landing
// backwards, the wheel drive and the middle hinge read this to keep working in the sense the
// player expects.

#include <glm/glm.hpp>

namespace rl {

// True: that axis of the vehicle points against the world axis of the same name.
struct InversionData {
    bool Right = false;
    bool Up = false;
    bool Forward = false;

    friend bool operator==(const InversionData&, const InversionData&) = default;
};

// What a vehicle part does with the record (the wheel drive, the middle hinge).
class IInvertible {
public:
    virtual ~IInvertible() = default;
    virtual InversionData GetInversionData() const = 0;
    virtual void SetInversionData(InversionData data) = 0;
};

// An axis counts as inverted once it is turned about 84 degrees or more from its world axis (its
// dot product with it at most 0.1), so a vehicle on its side already counts as upside down rather
// than flickering between the two at 90 degrees. The axes are the vehicle's averaged ones, which
// need not be unit length.
inline constexpr float kInvertedDot = 0.1f;

InversionData InversionOfAxes(glm::vec3 averageRight, glm::vec3 averageUp, glm::vec3 averageForward);

} // namespace rl
