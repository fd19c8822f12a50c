#pragma once
// What the lose screen does with a revival: it offers one exactly when a checkpoint of the attempt
// was achieved; Revive shows a rewarded ad and, once it is earned, saves the checkpoint state and
// reloads the level, which starts again there; Retry takes the attempt's money back and reloads
// the level from its start. An ad closed early changes nothing: the offer stands.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/ads/i_rewarded_ads.h"
#include "game/levels/level_checkpoint_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/revival_manager.h"

namespace rl {

class RevivalOffer final : public Component {
public:
    void Construct(Ref<RevivalManager> revivalManager, Ref<LevelCheckpointManager> levelCheckpointManager,
                   Ref<LevelLoader> levelLoader, Ref<IRewardedAds> rewardedAds);

    bool CanRevive() const;
    void Revive();
    void Retry();

    static void Reflect(TypeBuilder<RevivalOffer>& t) {
        t.Base<Component>().Construct(&RevivalOffer::Construct);
    }

private:
    void OnRewarded(bool rewarded);

    Ref<RevivalManager> _revivalManager;
    Ref<LevelCheckpointManager> _levelCheckpointManager;
    Ref<LevelLoader> _levelLoader;
    Ref<IRewardedAds> _rewardedAds;
};

} // namespace rl
