/*
 * Carries out the player's choice after a loss by calling the managers in a fixed order. Both ways
 * out end in a reload, so the checkpoint or money change comes first. A revival takes two steps,
 * because the ad reports back through a callback.
 */
#include "game/levels/revival_offer.h"

#include "game/ads/i_rewarded_ads.h"
#include "game/levels/level_checkpoint_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/revival_manager.h"

namespace rl {

void RevivalOffer::Construct(Ref<RevivalManager> revivalManager,
                             Ref<LevelCheckpointManager> levelCheckpointManager, Ref<LevelLoader> levelLoader,
                             Ref<IRewardedAds> rewardedAds) {
    _revivalManager = revivalManager;
    _levelCheckpointManager = levelCheckpointManager;
    _levelLoader = levelLoader;
    _rewardedAds = rewardedAds;
}

bool RevivalOffer::CanRevive() const {
    int checkpointIndex = -1;
    // Only the returned bool counts; the index is there to satisfy the out parameter.
    return _levelCheckpointManager->TryGetMaxAchievedCheckpointIndex(checkpointIndex);
}

void RevivalOffer::Revive() {
    // Checked again here, so a call without a checkpoint shows no ad.
    if (!CanRevive()) return;
    // The answer may come after this scene is gone (a real network); a Ref reads as null then.
    Ref<RevivalOffer> self = RefTo(*this);
    _rewardedAds->ShowRewarded([self](bool rewarded) {
        if (RevivalOffer* offer = self.Get()) offer->OnRewarded(rewarded);
    });
}

void RevivalOffer::OnRewarded(bool rewarded) {
    if (!rewarded) return;
    _revivalManager->SaveCheckpointState();
    _levelLoader->Reload();
}

void RevivalOffer::Retry() {
    _revivalManager->LoseMoneyFromLevel();
    _levelLoader->Reload();
}

} // namespace rl
