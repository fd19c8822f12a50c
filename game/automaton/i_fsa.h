#pragma once
// What every automaton offers, whether it is a plain object (Fsa) or hosted by a component
// (FsaComponent): running, stopping, triggering and its four events. Each event's first argument
// is the automaton that raised it.

#include "game/automaton/state.h"
#include "game/automaton/state_change_args.h"
#include "game/frame/listener_list.h"

namespace rl {

template <class T>
class IFsa {
public:
    using Event = ListenerList<IFsa<T>&>;
    using TriggerEvent = ListenerList<IFsa<T>&, const T&>;
    using StateChangeEvent = ListenerList<IFsa<T>&, const StateChangeArgs<T>&>;

    virtual ~IFsa() = default;

    virtual IState<T>* InitialState() const = 0;
    virtual void SetInitialState(IState<T>* state) = 0;
    virtual IState<T>* CurrentState() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsInTerminalState() const = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual void Trigger(const T& trigger) = 0;

    virtual Event& Ran() = 0;
    virtual Event& Stopped() = 0;
    virtual TriggerEvent& TriggerReceived() = 0;
    virtual StateChangeEvent& StateChanged() = 0;
};

} // namespace rl
