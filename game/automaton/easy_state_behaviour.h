#pragma once
// Work attached to states of the game-flow automaton: each frame and each physics step, while the
// automaton's current state is one of its accepted states, the behaviour's OnUpdate and
// OnFixedUpdate run. EasyFsaBehaviourUpdater is what calls them; nothing else does.
//
// Its Enabled is the behaviour's own switch (_enabled), not the component's.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_state.h"

#include <vector>

namespace rl {

class IStateBehaviour {
public:
    virtual ~IStateBehaviour() = default;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void TryInvokeUpdate(float deltaTime, EasyFsaBase& fsa) = 0;
    virtual void TryInvokeFixedUpdate(float deltaTime, EasyFsaBase& fsa) = 0;
};

class EasyStateBehaviour : public Component, public IStateBehaviour {
public:
    bool Enabled() const override { return _enabled; }
    void SetEnabled(bool enabled) override { _enabled = enabled; }

    void TryInvokeUpdate(float deltaTime, EasyFsaBase& fsa) override {
        if (_enabled && Accepts(fsa.CurrentState())) OnUpdate(deltaTime, fsa);
    }
    void TryInvokeFixedUpdate(float deltaTime, EasyFsaBase& fsa) override {
        if (_enabled && Accepts(fsa.CurrentState())) OnFixedUpdate(deltaTime, fsa);
    }

    bool Accepts(const IState<EasyTrigger>* state) const { return ListsState(_acceptedStates, state); }
    void AddAcceptedState(EasyStateBase& state) { _acceptedStates.push_back(RefTo(state)); }
    void RemoveAcceptedState(EasyStateBase& state) { UnlistState(_acceptedStates, state); }

    static void Reflect(TypeBuilder<EasyStateBehaviour>& t) {
        t.Base<Component>()
            .Implements<IStateBehaviour>()
            .Field("_enabled", &EasyStateBehaviour::_enabled)
            .Field("_acceptedStates", &EasyStateBehaviour::_acceptedStates);
    }

protected:
    EasyStateBehaviour() = default;

    virtual void OnUpdate(float /*deltaTime*/, EasyFsaBase& /*fsa*/) {}
    virtual void OnFixedUpdate(float /*deltaTime*/, EasyFsaBase& /*fsa*/) {}
    virtual void OnAwaken() {}

    void Awake() final { OnAwaken(); }

private:
    bool _enabled = true;
    std::vector<Ref<EasyStateBase>> _acceptedStates;
};

} // namespace rl
