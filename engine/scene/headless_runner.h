#pragma once
// Runs a world without a window: frames of a fixed delta, as tests, benchmarks and bots need.
// Frames run back to back by default; paced, each frame also waits out its delta in real time, so
// that work on the loader's thread (reading and parsing files) keeps up with the frames as it
// would in a windowed game.

#include "engine/scene/world.h"

#include <chrono>
#include <thread>

namespace rl {

class HeadlessRunner {
public:
    // `delta` seconds per frame; usually 1/60.
    explicit HeadlessRunner(World& world, double delta = 1.0 / 60.0, bool paced = false)
        : _world(world)
        , _delta(delta)
        , _paced(paced) {}

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            RunFrame();
    }
    // Frames until at least `seconds` of frame time have passed.
    void RunFor(double seconds) {
        for (double elapsed = 0.0; elapsed + 1e-9 < seconds; elapsed += _delta)
            RunFrame();
    }

private:
    void RunFrame() {
        auto frameEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(_delta);
        _world.Step(_delta);
        if (_paced) std::this_thread::sleep_until(frameEnd);
    }

    World& _world;
    double _delta;
    bool _paced;
};

} // namespace rl
