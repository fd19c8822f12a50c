#pragma once
// Global events: designer-made assets that connect what happens in one place (a level passed, a
// button pressed) to whoever reacts to it, without either knowing the other. Being assets, they
// outlive scenes; listeners are components that subscribe while enabled (global_event_listener.h).
//
// GlobalEvent carries no argument; GlobalEventOfObject passes any engine object along. Other
// arguments get their own instance of GlobalEventOf.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "game/frame/listener_list.h"

namespace rl {

template <class... TArgs>
class GlobalEventOf : public Asset {
public:
    using Handler = GlobalEventHandlerOf<TArgs...>;

    void AddListener(Handler handler) { _listeners.Add(std::move(handler)); }
    void RemoveListener(const Handler& handler) { _listeners.Remove(handler); }
    // Every listener once, in order, as subscribed when the raise starts (see ListenerList).
    void Raise(TArgs... args) const { _listeners.Raise(args...); }
    std::size_t ListenerCount() const { return _listeners.Count(); }

    static void Reflect(TypeBuilder<GlobalEventOf>& t) { t.template Base<Asset>(); }

private:
    ListenerList<TArgs...> _listeners;
};

using GlobalEvent = GlobalEventOf<>;
using GlobalEventOfObject = GlobalEventOf<Ref<Object>>;

} // namespace rl
