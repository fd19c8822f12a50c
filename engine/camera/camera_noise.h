#pragma once
// The noise a virtual camera shakes with: smooth gradient noise, the same for the same seed and
// time on every run and machine, so that a shake can be replayed and tested.

#include <cstdint>

namespace rl {

// Gradient (Perlin) noise along one axis: smooth, from -1 to 1, 0 at every whole `x`, and about one
// swing per unit of `x`. Each seed is a different curve.
float GradientNoise(double x, uint32_t seed);

} // namespace rl
