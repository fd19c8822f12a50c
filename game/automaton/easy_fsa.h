#pragma once
// The game-flow automaton as designers wire it: its states are components on scene objects, each
// listing the triggers (names) that leave it and the state each one leads to, and the automaton is
// a component that starts from its designer-set initial state.
//
//     {"type": "EasyState", "id": "menu", "fields": {"_transitions": [
//         {"Trigger": "play", "Target": {"ref": "level"}}]}}
//     {"type": "EasyFsa", "fields": {"_initialState": {"ref": "menu"}}}

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/fsa_component.h"
#include "game/automaton/state.h"

#include <string>
#include <vector>

namespace rl {

class EasyState;

struct EasyTransition {
    std::string Trigger;
    Ref<EasyState> Target;
};

class EasyState final : public Component, public State<std::string> {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems) {
        for (std::size_t i = 0; i < _transitions.size(); ++i)
            if (!_transitions[i].Target)
                problems.push_back({"/_transitions/" + std::to_string(i) + "/Target",
                                    "expected the state the trigger leads to, found none"});
    }

    static void Reflect(TypeBuilder<EasyState>& t) {
        t.Base<Component>()
            .Field("_transitions", &EasyState::_transitions)
            .CheckLoaded(&EasyState::CheckLoaded);
    }

protected:
    // The first transition listed for the trigger.
    bool HandleTrigger(IFsa<std::string>&, const std::string& trigger,
                       IState<std::string>*& newState) override {
        for (const EasyTransition& transition : _transitions)
            if (transition.Trigger == trigger && transition.Target) {
                newState = transition.Target.Get();
                return true;
            }
        return false;
    }

private:
    std::vector<EasyTransition> _transitions;
};

class EasyFsa final : public FsaComponent<std::string, EasyState> {
public:
    static void Reflect(TypeBuilder<EasyFsa>& t) { t.Base<FsaComponent<std::string, EasyState>>(); }
};

} // namespace rl
