#pragma once
// Runs a world without a window: frames of a fixed delta, as tests, benchmarks and bots need.

#include "engine/scene/world.h"

namespace rl {

class HeadlessRunner {
public:
    // `delta` seconds per frame; usually 1/60.
    explicit HeadlessRunner(World& world, double delta = 1.0 / 60.0) : _world(world), _delta(delta) {}

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) _world.Step(_delta);
    }
    // Frames until at least `seconds` of real time have passed.
    void RunFor(double seconds) {
        for (double elapsed = 0.0; elapsed + 1e-9 < seconds; elapsed += _delta) _world.Step(_delta);
    }

private:
    World& _world;
    double _delta;
};

} // namespace rl
