#pragma once
// A finite-state automaton driven by triggers only: it never moves on its own or on a timer.
//
// Run enters the initial state; each trigger asks the current state whether it moves and where
// to. There is no queue: a trigger fired from an event handler is processed at once, nested in the
// one being handled, so its StateChanged reaches listeners before the outer TriggerReceived. An
// exception from a state's rule or a handler ends the processing there and reaches whoever fired
// the trigger.

#include "engine/core/errors.h"
#include "game/automaton/i_fsa.h"

namespace rl {

template <class T>
class Fsa : public IFsa<T> {
public:
    Fsa() = default;
    explicit Fsa(IState<T>* initialState)
        : _initialState(initialState) {
        if (!initialState) throw ArgumentNullError("initialState");
    }
    ~Fsa() override = default;
    Fsa(const Fsa&) = delete;
    Fsa& operator=(const Fsa&) = delete;

    IState<T>* InitialState() const override { return _initialState; }
    void SetInitialState(IState<T>* state) override {
        if (_isRunning) throw InvalidOperationError("Initial state cannot be changed when FSA is running.");
        _initialState = state;
    }
    // Null until the first Run; kept as it was after Stop.
    IState<T>* CurrentState() const override { return _currentState; }
    bool IsRunning() const override { return _isRunning; }
    // A terminal state does not stop the automaton; it only says the flow has come to an end.
    bool IsInTerminalState() const override { return _currentState && _currentState->IsTerminal(); }

    // Starts from the initial state, whatever state a previous run ended in.
    void Run() override {
        if (_isRunning) return;
        if (!_initialState) throw InvalidOperationError("Initial state is not set.");
        _isRunning = true;
        _currentState = _initialState;
        OnRan();
        OnStateChanged(StateChangeArgs<T>(nullptr, _initialState));
    }

    void Stop() override {
        if (!_isRunning) return;
        _isRunning = false;
        OnStopped();
    }

    // Dropped without a word while stopped. A transition to the current state still counts as one.
    void Trigger(const T& trigger) override {
        if (!_isRunning) return;
        IState<T>* newState = nullptr;
        if (_currentState->Trigger(*this, trigger, newState)) {
            // A state that moves the automaton nowhere would leave it without a current state.
            if (!newState)
                throw InvalidOperationError("A state answered a transition without a target state.");
            IState<T>* oldState = _currentState;
            _currentState = newState;
            OnStateChanged(StateChangeArgs<T>(oldState, newState));
        }
        OnTriggerReceived(trigger);
    }

    typename IFsa<T>::Event& Ran() override { return _ran; }
    typename IFsa<T>::Event& Stopped() override { return _stopped; }
    typename IFsa<T>::TriggerEvent& TriggerReceived() override { return _triggerReceived; }
    typename IFsa<T>::StateChangeEvent& StateChanged() override { return _stateChanged; }

protected:
    virtual void OnRan() { _ran.Raise(*this); }
    virtual void OnStopped() { _stopped.Raise(*this); }
    virtual void OnTriggerReceived(const T& trigger) { _triggerReceived.Raise(*this, trigger); }
    virtual void OnStateChanged(const StateChangeArgs<T>& args) { _stateChanged.Raise(*this, args); }

private:
    IState<T>* _initialState = nullptr;
    IState<T>* _currentState = nullptr;
    bool _isRunning = false;
    typename IFsa<T>::Event _ran;
    typename IFsa<T>::Event _stopped;
    typename IFsa<T>::TriggerEvent _triggerReceived;
    typename IFsa<T>::StateChangeEvent _stateChanged;
};

} // namespace rl
