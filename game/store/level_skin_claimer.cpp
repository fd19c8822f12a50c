/*
 * Walks each skin of each configured vehicle type and grants those that pass three tests in turn:
 * flagged for levels, available at the current progress, and not yet owned.
 */
#include "game/store/level_skin_claimer.h"

#include "engine/core/log.h"

namespace rl {

int LevelSkinClaimer::ClaimEarnedSkins() {
    int claimed = 0;
    for (const Ref<CarConfig>& car : *_configs) {
        const auto& skins = car->Skins();
        for (int index = 0; index < static_cast<int>(skins.size()); ++index) {
            const CarConfig::SkinData& skin = skins[static_cast<std::size_t>(index)];
            if (!skin.UnlockedOnLevels ||
                !CarConfigUtils::IsAvailable(*_levelProgress, skin.UnlockingLevelIndex))
                continue;
            // Where the storage counts a passed level's skin as owned without a claim, this holds
            // for it, so nothing is granted or counted.
            if (_carSkinStorage->IsOwned(car.Get(), index)) continue;
            _carSkinStorage->MakeOwned(car.Get(), index);
            log::Info(this, "\"{}\" skin {} is earned by passing level {}", car->CarId(), index,
                      CarConfigUtils::UnlockingLevelNumber(skin.UnlockingLevelIndex));
            ++claimed;
        }
    }
    return claimed;
}

} // namespace rl
