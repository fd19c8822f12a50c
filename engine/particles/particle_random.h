#pragma once
// The random numbers of a particle system: a small permuted congruential generator, the same
// sequence for the same seed on every run and machine (the standard library's distributions are
// not), so that an effect replays exactly.

#include <cstdint>

namespace rl {

class ParticleRandom {
public:
    explicit ParticleRandom(uint32_t seed = 0) { Seed(seed); }

    void Seed(uint32_t seed) {
        _state = 0;
        Next();
        _state += 0x853C49E6748FEA9Bull + seed;
        Next();
    }

    uint32_t Next() {
        const uint64_t old = _state;
        _state = old * 6364136223846793005ull + kIncrement;
        const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

    // From 0 (included) to 1 (excluded), in steps of 2^-24.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ull;
    uint64_t _state = 0;
};

} // namespace rl
