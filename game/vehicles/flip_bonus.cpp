/*
 * Counts flips into a series and pays it in one sum. OnFlipped extends the series and restarts its
 * timer, Update lets the timer run out, and Settle closes the series and pays. Settle is also
 * bound to the Lost event; _running makes a repeated call do nothing.
 */
#include "game/vehicles/flip_bonus.h"

#include "engine/scene/world.h"
#include "game/economy/money_math.h"
#include "game/frame/game_events.h"

#include <cmath>
#include <limits>

namespace rl {

void FlipBonus::Reflect(TypeBuilder<FlipBonus>& t) {
    t.Base<Component>()
        .Implements<IFlipBonus>()
        .Construct(&FlipBonus::Construct)
        .Field("_flipMaxTime", &FlipBonus::_flipMaxTime)
        .Field("_bonusFlipMultiplier", &FlipBonus::_bonusFlipMultiplier)
        .CheckLoaded(&FlipBonus::CheckLoaded);
}

void FlipBonus::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!std::isfinite(_flipMaxTime) || _flipMaxTime < 0.0f)
        problems.push_back({"/_flipMaxTime", "expected seconds, 0 or more"});
    if (_bonusFlipMultiplier < 0)
        problems.push_back({"/_bonusFlipMultiplier", "expected money per flip, 0 or more"});
}

void FlipBonus::OnEnable() {
    _flipDetector->Flipped().Add(GlobalEventHandler::Bind<&FlipBonus::OnFlipped>(*this));
    GameEvents::Lost.Subscribe(GlobalEventHandler::Bind<&FlipBonus::Settle>(*this));
}

void FlipBonus::OnDisable() {
    if (FlipDetector* detector = _flipDetector.Get())
        detector->Flipped().Remove(GlobalEventHandler::Bind<&FlipBonus::OnFlipped>(*this));
    GameEvents::Lost.Unsubscribe(GlobalEventHandler::Bind<&FlipBonus::Settle>(*this));
}

void FlipBonus::OnFlipped() {
    // The timer stands at 0 while no series runs, so the first flip passes this test and counts as
    // 1.
    if (_timer <= _flipMaxTime) {
        _count = SaturatingAdd(_count, 1);
        _flipSeriesDone.Raise(_count);
    }
    _timer = 0.0f;
    _running = true;
}

void FlipBonus::Update() {
    if (!_running) return;
    _timer += static_cast<float>(GetWorld().Time().deltaTime);
    if (_timer > _flipMaxTime) Settle();
}

void FlipBonus::Settle() {
    if (!_running) return;
    // The count is copied and the series closed before the payment, so a Settle reached from
    // within Add could not pay it twice.
    const int count = _count;
    _count = 0;
    _timer = 0.0f;
    _running = false;
    if (count <= 0) return;
    // Multiplied in 64 bits, then capped: 3 flips at 10 pay 30, while a product of 3,000,000,000
    // is paid as 2,147,483,647.
    const std::int64_t pay = std::int64_t{count} * _bonusFlipMultiplier;
    _currencyStorage->Add(static_cast<int>(std::min<std::int64_t>(pay, std::numeric_limits<int>::max())));
}

} // namespace rl
