#pragma once
// The fixed reward for a won level, paid through the attempt's session amount. Grant has no guard
// against a second call: the victory screen calls it once each time it shows, once per won level.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/economy/i_session_currency_storage.h"

namespace rl {

class LevelCompletedReward final : public Component {
public:
    void Construct(Ref<ISessionCurrencyStorage> sessionCurrencyStorage) {
        _sessionCurrencyStorage = sessionCurrencyStorage;
    }

    void Grant() { _sessionCurrencyStorage->Add(_levelReward); }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (_levelReward < 0) problems.push_back({"/_levelReward", "expected a reward of 0 or more"});
    }

    static void Reflect(TypeBuilder<LevelCompletedReward>& t) {
        t.Base<Component>()
            .Construct(&LevelCompletedReward::Construct)
            .Field("_levelReward", &LevelCompletedReward::_levelReward)
            .CheckLoaded(&LevelCompletedReward::CheckLoaded);
    }

private:
    int _levelReward = 20;
    Ref<ISessionCurrencyStorage> _sessionCurrencyStorage;
};

} // namespace rl
