#pragma once
// Claims, each time the game scene starts, every skin the player has earned by reaching its level
// (UnlockedOnLevels, and available by level) and does not own yet. The vehicle unlock screens will
// let the player claim these one at a time; until they exist this hands them over at once, so the
// vehicle types a level expects are owned by the time it is played.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/levels/level_progress.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_config.h"

namespace rl {

class LevelSkinClaimer final : public Component {
public:
    void Construct(Ref<CarConfigList> configs, Ref<ICarSkinStorage> carSkinStorage,
                   Ref<INextLevelIndexProvider> levelProgress) {
        _configs = configs;
        _carSkinStorage = carSkinStorage;
        _levelProgress = levelProgress;
    }

    // Claims what is earned and not owned; returns how many skins it claimed.
    int ClaimEarnedSkins();

    static void Reflect(TypeBuilder<LevelSkinClaimer>& t) {
        t.Base<Component>().Construct(&LevelSkinClaimer::Construct);
    }

protected:
    void Start() override { ClaimEarnedSkins(); }

private:
    Ref<CarConfigList> _configs;
    Ref<ICarSkinStorage> _carSkinStorage;
    Ref<INextLevelIndexProvider> _levelProgress;
};

} // namespace rl
