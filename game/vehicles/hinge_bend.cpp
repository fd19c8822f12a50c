/*
 * Turns a height into a hinge angle and moves the current angle towards it by a limited step.
 */
#include "game/vehicles/hinge_bend.h"

#include "game/vehicles/blend.h"

namespace rl {

float StepHingeTarget(float current, float height, bool upsideDown, float downValue, float upValue,
                      float angularSpeed, float stepTime) {
    // Both ends change sign, so with 100 down and 0 up, height 0 aims at 100 upright and at -100
    // upside down.
    const float sense = upsideDown ? -1.0f : 1.0f;
    const float target = Lerp(downValue * sense, upValue * sense, height);
    return MoveTowards(current, target, angularSpeed * stepTime);
}

} // namespace rl
