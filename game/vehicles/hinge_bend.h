#pragma once
// The middle hinge's bend on plain numbers.

namespace rl {

// The spring target (degrees) after one step towards the bend the height asks for: from
// `downValue` at height 0 to `upValue` at height 1, mirrored when the vehicle is upside down (so
// that it still bends towards the ground under it), moving at most `angularSpeed` × `stepTime`.
float StepHingeTarget(float current, float height, bool upsideDown, float downValue, float upValue,
                      float angularSpeed, float stepTime);

} // namespace rl
