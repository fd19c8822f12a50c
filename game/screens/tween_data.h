#pragma once
// The timing of one screen movement, as designers set it, and the same timing with the value to
// move to.

#include "engine/core/type_info.h"
#include "game/screens/ease.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace rl {

struct TweenData {
    float Delay = 0.0f;    // seconds before the value starts to move
    float Duration = 1.0f; // seconds of movement after the delay
    rl::Ease Ease = rl::Ease::Linear;
    float Overshoot = kScreenOvershoot; // of the Back eases

    bool DurationIsZero() const { return std::abs(Duration) < 1e-6f; }
    // The timing only: a TweenStateData keeps its own state.
    void CopyTo(TweenData& other) const { other = *this; }
    std::tuple<float, float, rl::Ease, float> Deconstruct() const {
        return {Delay, Duration, Ease, Overshoot};
    }
};

// What is wrong with designer timing, each as a problem at `field` + "/<member>": a delay or
// duration below 0 or not finite, an ease that is none of the defined ones, an overshoot that is not
// finite. Caught at load, so that no movement ever divides by a bad duration or throws mid-frame.
void CheckTweenData(const TweenData& data, const std::string& field, std::vector<ContentProblem>& problems);

template <class T>
struct TweenStateData : TweenData {
    T State{}; // the value to move to

    explicit TweenStateData(T state)
        : State(state) {}
    TweenStateData(const TweenData& timing, T state)
        : TweenData(timing)
        , State(state) {}
};

} // namespace rl
