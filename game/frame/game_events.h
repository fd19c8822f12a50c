#pragma once
// The game's own events, raised from code: anything may subscribe, only GameEvents raises.
// They follow the rules of ListenerList (order, snapshot per raise, a throwing listener ends it).
// Reactors named OnLost_<Action> subscribe to Lost while enabled.

#include "game/frame/listener_list.h"

#include <cstddef>

namespace rl {

class GameEvent {
public:
    void Subscribe(GlobalEventHandler handler) { _listeners.Add(std::move(handler)); }
    void Unsubscribe(const GlobalEventHandler& handler) { _listeners.Remove(handler); }
    std::size_t SubscriberCount() const { return _listeners.Count(); }

private:
    friend class GameEvents;
    ListenerList<> _listeners;
};

class GameEvents {
public:
    GameEvents() = delete;

    // The player lost the level being played.
    static GameEvent Lost;
    static void OnLost() { Lost._listeners.Raise(); }
    // The touch that loses the level: raised at once, before Lost, which may follow only after the
    // zone's delay. What must not count past the fatal touch (checkpoints, flips) stops here.
    static GameEvent LossDecided;
    static void OnLossDecided() { LossDecided._listeners.Raise(); }
};

} // namespace rl
