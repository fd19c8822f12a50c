#include "engine/camera/camera_noise.h"

#include <cmath>

namespace rl {
namespace {

// A well-mixed 32-bit hash of a lattice point and the seed, so that neighbouring points and seeds
// get unrelated gradients.
uint32_t Hash(int32_t point, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(point) * 0x9E3779B1u ^ (seed + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The slope of the noise at a lattice point, from -1 to 1.
float Gradient(int32_t point, uint32_t seed) {
    return static_cast<float>(Hash(point, seed) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

} // namespace

float GradientNoise(double x, uint32_t seed) {
    // In double up to here, so that hours of shaking keep their fine steps.
    const double cell = std::floor(x);
    const auto i = static_cast<int32_t>(cell);
    const auto f = static_cast<float>(x - cell);
    // Each lattice point's gradient line, eased from one to the next so that the curve is smooth
    // through the points (the quintic fade has no jump in its first two derivatives).
    const float a = Gradient(i, seed) * f;
    const float b = Gradient(i + 1, seed) * (f - 1.0f);
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // Two gradients of at most 1 meet at most 0.5 from the lattice; doubling fills -1 to 1.
    return 2.0f * (a + (b - a) * fade);
}

} // namespace rl
