#pragma once
// The one periodic driver of the game-flow automaton's state behaviours and transition listeners:
// on the automaton's scene object, it collects them once, when it is created, from that object and
// its active descendants in hierarchy order, then runs the behaviours each frame and each physics
// step while the automaton runs, and tells the listeners of each change of state. Behaviours
// added to the hierarchy later are not collected.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_state_behaviour.h"
#include "game/automaton/easy_transition_listener.h"

#include <vector>

namespace rl {

class EasyFsaBehaviourUpdater final : public Component {
public:
    bool UpdateEnabled = true;
    bool FixedUpdateEnabled = true;
    bool StateChangeEnabled = true;

    // The collected ones; before the collection, those found below the updater now.
    std::vector<IStateBehaviour*> UpdatedBehaviours() const;
    std::vector<ITransitionListener*> UpdatedStateChangeListeners() const;

    static void Reflect(TypeBuilder<EasyFsaBehaviourUpdater>& t) { t.Base<Component>(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    using ChangeHandler = GlobalEventHandlerOf<EasyFsaBase&, const StateChangeArgs<EasyTrigger>&>;
    void OnStateChanged(EasyFsaBase& fsa, const StateChangeArgs<EasyTrigger>& change);
    bool Running() const { return _fsa && _fsa->IsRunning(); }

    Ref<EasyFsa> _fsa;
    bool _collected = false;
    std::vector<Ref<Component>> _behaviours;
    std::vector<Ref<Component>> _listeners;
};

} // namespace rl
