#pragma once
// Ties a screen to a state of the game-flow automaton: entering the state opens the screen,
// leaving it closes it, and a transition from the state to itself changes nothing. It follows the
// automaton only while enabled.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_fsa.h"
#include "game/screens/game_screen.h"

#include <vector>

namespace rl {

class StateScreen final : public Component {
public:
    void Construct(Ref<EasyFsa> fsa) { _fsa = fsa; }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_screen) problems.push_back({"/_screen", "expected the screen the state shows, found none"});
        if (!_state) problems.push_back({"/_state", "expected the state that shows the screen, found none"});
    }

    static void Reflect(TypeBuilder<StateScreen>& t) {
        t.Base<Component>()
            .Construct(&StateScreen::Construct)
            .Field("_screen", &StateScreen::_screen)
            .Field("_state", &StateScreen::_state)
            .CheckLoaded(&StateScreen::CheckLoaded);
    }

protected:
    void OnEnable() override { _fsa->StateChanged().Add(Handler()); }
    void OnDisable() override {
        if (EasyFsa* fsa = _fsa.Get()) fsa->StateChanged().Remove(Handler());
    }

private:
    using ChangeHandler = GlobalEventHandlerOf<EasyFsaBase&, const StateChangeArgs<EasyTrigger>&>;
    ChangeHandler Handler() { return ChangeHandler::Bind<&StateScreen::OnStateChanged>(*this); }
    void OnStateChanged(EasyFsaBase&, const StateChangeArgs<EasyTrigger>& change);

    Ref<GameScreen> _screen;
    Ref<EasyState> _state;
    Ref<EasyFsa> _fsa;
};

} // namespace rl
