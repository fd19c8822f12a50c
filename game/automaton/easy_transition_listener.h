#pragma once
// Reactions to the game-flow automaton's transitions, called by EasyFsaBehaviourUpdater for each
// change of state (the first one, at Run, comes from no state). EasyTransitionListener narrows them
// to the old and new states it accepts: any, or those listed.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_state.h"

#include <vector>

namespace rl {

class ITransitionListener {
public:
    virtual ~ITransitionListener() = default;

    // `oldState` is null for the change into the initial state.
    virtual void OnTransition(EasyFsaBase& fsa, IState<EasyTrigger>* oldState,
                              IState<EasyTrigger>* newState) = 0;
};

class EasyTransitionListener : public Component, public ITransitionListener {
public:
    void OnTransition(EasyFsaBase& fsa, IState<EasyTrigger>* oldState,
                      IState<EasyTrigger>* newState) override {
        if (AcceptsOld(oldState) && AcceptsNew(newState)) TransitionAction(fsa, oldState, newState);
    }

    virtual bool AcceptsOld(const IState<EasyTrigger>* state) const {
        return _acceptAnyOld || ListsState(_acceptedOldStates, state);
    }
    virtual bool AcceptsNew(const IState<EasyTrigger>* state) const {
        return _acceptAnyNew || ListsState(_acceptedNewStates, state);
    }

    bool AcceptAnyOld() const { return _acceptAnyOld; }
    void SetAcceptAnyOld(bool any) { _acceptAnyOld = any; }
    bool AcceptAnyNew() const { return _acceptAnyNew; }
    void SetAcceptAnyNew(bool any) { _acceptAnyNew = any; }

    void AddAcceptedOldState(EasyStateBase& state) { _acceptedOldStates.push_back(RefTo(state)); }
    void RemoveAcceptedOldState(EasyStateBase& state) { UnlistState(_acceptedOldStates, state); }
    void AddAcceptedNewState(EasyStateBase& state) { _acceptedNewStates.push_back(RefTo(state)); }
    void RemoveAcceptedNewState(EasyStateBase& state) { UnlistState(_acceptedNewStates, state); }

    static void Reflect(TypeBuilder<EasyTransitionListener>& t) {
        t.Base<Component>()
            .Implements<ITransitionListener>()
            .Field("_acceptAnyOld", &EasyTransitionListener::_acceptAnyOld)
            .Field("_acceptedOldStates", &EasyTransitionListener::_acceptedOldStates)
            .Field("_acceptAnyNew", &EasyTransitionListener::_acceptAnyNew)
            .Field("_acceptedNewStates", &EasyTransitionListener::_acceptedNewStates);
    }

protected:
    EasyTransitionListener() = default;

    virtual void TransitionAction(EasyFsaBase& fsa, IState<EasyTrigger>* oldState,
                                  IState<EasyTrigger>* newState) = 0;

private:
    using States = std::vector<Ref<EasyStateBase>>;

    bool _acceptAnyOld = true;
    States _acceptedOldStates;
    bool _acceptAnyNew = true;
    States _acceptedNewStates;
};

// A listener narrowed to states of the types TOld and TNew: its typed action runs only when both
// are of those types (the change into the initial state, from no state, never matches).
template <class TOld, class TNew>
class EasyTransitionListenerOf : public EasyTransitionListener {
public:
    static void Reflect(TypeBuilder<EasyTransitionListenerOf>& t) {
        t.template Base<EasyTransitionListener>();
    }

protected:
    virtual void TypedTransitionAction(EasyFsaBase& fsa, TOld& oldState, TNew& newState) = 0;

    void TransitionAction(EasyFsaBase& fsa, IState<EasyTrigger>* oldState,
                          IState<EasyTrigger>* newState) final {
        auto* typedOld = dynamic_cast<TOld*>(oldState);
        auto* typedNew = dynamic_cast<TNew*>(newState);
        if (typedOld && typedNew) TypedTransitionAction(fsa, *typedOld, *typedNew);
    }
};

// Stops the automaton as soon as it enters a terminal state (of those it accepts).
class EasyFsaTerminalStopper final : public EasyTransitionListener {
public:
    bool AcceptsNew(const IState<EasyTrigger>* state) const override {
        return EasyTransitionListener::AcceptsNew(state) && state && state->IsTerminal();
    }

    static void Reflect(TypeBuilder<EasyFsaTerminalStopper>& t) { t.Base<EasyTransitionListener>(); }

protected:
    void TransitionAction(EasyFsaBase& fsa, IState<EasyTrigger>*, IState<EasyTrigger>*) override {
        fsa.Stop();
    }
};

} // namespace rl
