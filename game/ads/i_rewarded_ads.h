#pragma once
// Rewarded advertisements as the game asks for them: show one, and hear whether the player earned
// its reward (watched it to the end) or not (closed it early, or none could be shown). The answer
// comes exactly once, on the main thread, possibly before ShowRewarded returns.

#include <functional>

namespace rl {

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual void ShowRewarded(std::function<void(bool rewarded)> done) = 0;
};

} // namespace rl
