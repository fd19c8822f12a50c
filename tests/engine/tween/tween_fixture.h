#pragma once
// A headless world whose frames the tests step by hand, with a plain number to tween and a log
// of what the tweens called, for the tween tests.

#include "engine/scene/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tweens.h"
#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace rl::test {

class TweenTest : public WorldTest {
protected:
    // Frames of up to a second keep all their game time: the world drops what goes past its fixed
    // steps' limit, and these tests step in quarter and half seconds.
    TweenTest() {
        world.Time().fixedDeltaTime = 0.125;
        world.Time().maxFixedStepsPerFrame = 8;
    }

    TweenSystem& Tweens() { return TweenSystem::Of(world); }

    // `value` from `from` to `to`, linearly.
    Tween TweenValue(float from, float to, double duration) {
        value = from;
        return TweenFloat(
                   world, [this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(EaseType::Linear);
    }

    void Frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            world.Step(seconds);
    }

    // A callback that notes `what` in `calls`.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    float value = 0.0f;
    std::vector<std::string> calls;
};

} // namespace rl::test
