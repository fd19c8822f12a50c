#pragma once
// Shows or hides a scene object by the game-flow automaton's state: in mode Active the target is
// active exactly in the listed states, in mode Inactive it is inactive exactly in them. It only
// switches the target when its own active flag is not yet what the state asks for.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/automaton/easy_transition_listener.h"

#include <vector>

namespace rl {

class EasyStateOnlyObject final : public Component, public ITransitionListener {
public:
    enum class Mode : int { Active = 0, Inactive = 1 };

    bool IsActive() const { return _mode == Mode::Active; }
    bool IsInactive() const { return _mode == Mode::Inactive; }

    void OnTransition(EasyFsaBase&, IState<EasyTrigger>*, IState<EasyTrigger>* newState) override {
        const bool shouldBeActive = ListsState(_states, newState) ? IsActive() : IsInactive();
        if (_targetObject && _targetObject->ActiveSelf() != shouldBeActive)
            _targetObject->SetActive(shouldBeActive);
    }

    static void Reflect(TypeBuilder<EasyStateOnlyObject>& t) {
        t.Base<Component>()
            .Implements<ITransitionListener>()
            .Field("_mode", &EasyStateOnlyObject::_mode)
            .Field("_targetObject", &EasyStateOnlyObject::_targetObject)
            .Field("_states", &EasyStateOnlyObject::_states);
    }

private:
    Mode _mode = Mode::Inactive;
    Ref<GameObject> _targetObject;
    std::vector<Ref<EasyStateBase>> _states;
};

} // namespace rl
