/*
 * Decides which state a trigger leads to by scanning the designer's transition list, and reports
 * incomplete entries as content problems.
 */
#include "game/automaton/easy_state.h"

namespace rl {

bool EasyStateBase::TriggersTransition(EasyFsaBase&, const EasyTrigger&, EasyStateBase*& newState) {
    newState = nullptr;
    return false;
}

bool EasyState::TriggersTransition(EasyFsaBase&, const EasyTrigger& trigger, EasyStateBase*& newState) {
    newState = nullptr;
    for (const Transition& transition : _transitions) {
        // Compares addresses, so a different trigger object with equal contents does not match.
        if (transition.Trigger.Get() != &trigger) continue;
        newState = transition.State.Get();
        return true;
    }
    return false;
}

void EasyState::CheckLoaded(std::vector<ContentProblem>& problems) {
    for (std::size_t i = 0; i < _transitions.size(); ++i) {
        // Entry 1 without a trigger is reported at "/_transitions/1/Trigger"; an entry missing
        // both parts gives two problems.
        const std::string at = "/_transitions/" + std::to_string(i);
        if (!_transitions[i].Trigger)
            problems.push_back({at + "/Trigger", "expected the trigger that leaves the state, found none"});
        if (!_transitions[i].State)
            problems.push_back({at + "/State", "expected the state the trigger leads to, found none"});
    }
}

} // namespace rl
