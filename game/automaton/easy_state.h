#pragma once
// The game-flow automaton's states as components on scene objects, wired to each other by
// designers. EasyStateBase answers no trigger; EasyState moves on the triggers its list names.
//
//     {"type": "EasyState", "id": "start", "fields": {"_transitions": [
//         {"Trigger": {"asset": "assets/flow/start.json"}, "State": {"ref": "gameplay"}}]}}

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_trigger.h"
#include "game/automaton/i_fsa.h"
#include "game/automaton/state.h"
#include "game/frame/listener_list.h"

#include <string>
#include <vector>

namespace rl {

using EasyFsaBase = IFsa<EasyTrigger>;
using EasyStateArgs = TriggerArgs<EasyTrigger>;

class EasyStateBase : public Component, public IState<EasyTrigger> {
public:
    bool IsTerminal() const override { return _isTerminal; }

    // Evaluates TriggersTransition, then tells TriggerReceived's listeners whatever the answer.
    bool Trigger(EasyFsaBase& fsa, const EasyTrigger& trigger, IState<EasyTrigger>*& newState) final {
        EasyStateBase* target = nullptr;
        const bool moves = TriggersTransition(fsa, trigger, target);
        newState = target;
        OnTriggerReceived(fsa, trigger);
        return moves;
    }

    // Whether `trigger` leaves this state, and for which; the base state stays put.
    virtual bool TriggersTransition(EasyFsaBase& fsa, const EasyTrigger& trigger, EasyStateBase*& newState);

    // Sender: the state.
    ListenerList<EasyStateBase&, const EasyStateArgs&>& TriggerReceived() { return _triggerReceived; }

    static void Reflect(TypeBuilder<EasyStateBase>& t) {
        t.Base<Component>().Implements<IState<EasyTrigger>>().Field("_isTerminal",
                                                                    &EasyStateBase::_isTerminal);
    }

protected:
    EasyStateBase() = default;

    virtual void OnTriggerReceived(EasyFsaBase& fsa, const EasyTrigger& trigger) {
        _triggerReceived.Raise(*this, EasyStateArgs(fsa, trigger));
    }

private:
    bool _isTerminal = false;
    ListenerList<EasyStateBase&, const EasyStateArgs&> _triggerReceived;
};

class EasyState final : public EasyStateBase {
public:
    struct Transition {
        Ref<EasyTrigger> Trigger;
        Ref<EasyStateBase> State;
    };

    const std::vector<Transition>& Transitions() const { return _transitions; }

    // The first entry naming the same trigger asset gives the target.
    bool TriggersTransition(EasyFsaBase& fsa, const EasyTrigger& trigger, EasyStateBase*& newState) override;

    // Every entry needs its trigger and its target.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<EasyState>& t) {
        t.Base<EasyStateBase>()
            .Field("_transitions", &EasyState::_transitions)
            .CheckLoaded(&EasyState::CheckLoaded);
    }

private:
    std::vector<Transition> _transitions;
};

// Whether `states` holds `state` itself (the same component, not one alike); a missing state is in
// no list.
inline bool ListsState(const std::vector<Ref<EasyStateBase>>& states, const IState<EasyTrigger>* state) {
    for (const Ref<EasyStateBase>& listed : states)
        if (state && static_cast<const IState<EasyTrigger>*>(listed.Get()) == state) return true;
    return false;
}
inline void UnlistState(std::vector<Ref<EasyStateBase>>& states, const EasyStateBase& state) {
    std::erase_if(states, [&](const Ref<EasyStateBase>& listed) { return listed.Get() == &state; });
}

} // namespace rl
