/*
 * Registers the rewarded-ad interface and its local implementation under string names.
 */
#include "game/ads/register_ads_types.h"

#include "game/ads/local_rewarded_ads.h"

namespace rl {

void RegisterAdsTypes() {
    DefineInterface<IRewardedAds>("IRewardedAds");
    DefineType<LocalRewardedAds>("LocalRewardedAds");
}

} // namespace rl
