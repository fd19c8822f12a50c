#pragma once
// The stand-in ad network until rewarded videos land: it always has an ad and the player always
// watches it to the end, answered at once. Headless and deterministic, so a revival behaves the
// same in tests, bots and play.

#include "engine/core/type_builder.h"
#include "game/ads/i_rewarded_ads.h"

namespace rl {

class LocalRewardedAds final : public IRewardedAds {
public:
    void ShowRewarded(std::function<void(bool rewarded)> done) override {
        ++_shown;
        if (done) done(true);
    }
    int ShownCount() const { return _shown; }

    static void Reflect(TypeBuilder<LocalRewardedAds>& t) { t.Implements<IRewardedAds>().Constructor<>(); }

private:
    int _shown = 0;
};

} // namespace rl
