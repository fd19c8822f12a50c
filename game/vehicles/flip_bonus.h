#pragma once
// Pays flips by the series. Each flip within _flipMaxTime of the one before adds to the series'
// count (and raises FlipSeriesDone with it); _flipMaxTime after the last flip the series ends and
// pays count x _bonusFlipMultiplier through the attempt's session amount.
//
// A series still running when the attempt ends is paid at once by Settle (a loss, or the finish
// through OnGlobalEvent_PayFlipSeries), so that the flips made before the end are in the
// attempt's money before the result screen reads it or the scene reloads.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/economy/i_session_currency_storage.h"
#include "game/frame/global_event_listener.h"
#include "game/vehicles/flip_detector.h"
#include "game/vehicles/i_flip_bonus.h"

#include <vector>

namespace rl {

class FlipBonus final : public Component, public IFlipBonus {
public:
    void Construct(Ref<FlipDetector> flipDetector, Ref<ISessionCurrencyStorage> currencyStorage) {
        _flipDetector = flipDetector;
        _currencyStorage = currencyStorage;
    }

    // Pays a running series now and ends it; nothing without one.
    void Settle();
    int Count() const { return _count; }
    ListenerList<int>& FlipSeriesDone() override { return _flipSeriesDone; }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<FlipBonus>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnFlipped();

    float _flipMaxTime = 1.0f;
    int _bonusFlipMultiplier = 10;

    Ref<FlipDetector> _flipDetector;
    Ref<ISessionCurrencyStorage> _currencyStorage;
    int _count = 0;
    float _timer = 0.0f;
    bool _running = false;
    ListenerList<int> _flipSeriesDone;
};

// Reactor: the flip series of the bonus on its object is paid when the global event is raised (the
// level's pass, before the victory screen and the reload).
class OnGlobalEvent_PayFlipSeries final : public GlobalEventListener {
public:
    void Construct(Ref<FlipBonus> flipBonus) { _flipBonus = flipBonus; }

    void OnEvent() override { _flipBonus->Settle(); }

    static void Reflect(TypeBuilder<OnGlobalEvent_PayFlipSeries>& t) {
        t.Base<GlobalEventListener>().Construct(&OnGlobalEvent_PayFlipSeries::Construct);
    }

private:
    Ref<FlipBonus> _flipBonus;
};

} // namespace rl
