#pragma once
// A state of an automaton driven by triggers of type T (game/automaton/fsa.h). A state only answers
// whether a trigger moves the automaton and where to; the automaton does the moving and the events.
//
// States are plain objects or components the designer wires together; the automaton keeps them as
// pointers, so every state it can reach must outlive it (in the game they sit in the same scene).

#include "game/frame/listener_list.h"

namespace rl {

template <class T>
class IFsa;

template <class T>
class IState {
public:
    virtual ~IState() = default;

    virtual bool IsTerminal() const = 0;
    // True when the trigger causes a transition; the target is then in `newState`.
    virtual bool Trigger(IFsa<T>& fsa, const T& trigger, IState<T>*& newState) = 0;
};

// What a state received: from which automaton, which trigger.
template <class T>
class TriggerArgs {
public:
    TriggerArgs(IFsa<T>& fsa, const T& trigger)
        : _fsa(fsa)
        , _trigger(trigger) {}

    IFsa<T>& Fsa() const { return _fsa; }
    const T& Trigger() const { return _trigger; }

private:
    IFsa<T>& _fsa;
    const T& _trigger;
};

// The base of states written in code: subclasses give the transition rule, the base tells
// listeners about every trigger the state saw, whether or not it moved the automaton.
template <class T>
class State : public IState<T> {
public:
    // Sender: the state. Raised after the rule was evaluated, before the automaton changes state.
    ListenerList<State<T>&, const TriggerArgs<T>&> TriggerReceived;

    bool IsTerminal() const override { return _isTerminal; }

    bool Trigger(IFsa<T>& fsa, const T& trigger, IState<T>*& newState) override {
        bool transitions = HandleTrigger(fsa, trigger, newState);
        OnTriggerReceived(TriggerArgs<T>(fsa, trigger));
        return transitions;
    }

protected:
    void SetTerminal(bool terminal) { _isTerminal = terminal; }

    virtual bool HandleTrigger(IFsa<T>& fsa, const T& trigger, IState<T>*& newState) = 0;
    virtual void OnTriggerReceived(const TriggerArgs<T>& args) { TriggerReceived.Raise(*this, args); }

private:
    bool _isTerminal = false;
};

} // namespace rl
