#pragma once
// A global event listener whose reaction is wired by the designer: the list Event of (target,
// operation name) entries, called in order on every raise. Names are resolved when the component
// is created; entries that cannot be resolved are logged then and skipped afterwards.
//
// The operation registry only knows argument-less operations (TypeBuilder::Method), so the
// variants with an argument call the same kind of operation and the argument goes to code
// listeners only (GlobalEventListenerOf::OnEvent).

#include "engine/core/type_builder.h"
#include "game/frame/global_event_listener.h"
#include "game/frame/wired_callback.h"

#include <vector>

namespace rl {

template <class TEvent, class TCallbacks, class... TArgs>
class GlobalEventListenerWiredCallbacksOf : public GlobalEventListenerOf<TEvent, TArgs...> {
    using Listener = GlobalEventListenerOf<TEvent, TArgs...>;

public:
    TCallbacks Event;

    void OnEvent(TArgs...) override {
        for (const BoundCallback& callback : _bound)
            callback.Invoke();
    }

    static void Reflect(TypeBuilder<GlobalEventListenerWiredCallbacksOf>& t) {
        t.template Base<Listener>().Field("Event", &GlobalEventListenerWiredCallbacksOf::Event);
    }

protected:
    void OnAwaken() override {
        Listener::OnAwaken();
        _bound = BindCallbacks(*this, "Event", Event);
    }

private:
    std::vector<BoundCallback> _bound;
};

using GlobalEventListener_WiredCallbacks = GlobalEventListenerWiredCallbacksOf<GlobalEvent, WiredCallbacks>;
using GlobalEventListenerOfObject_WiredCallbacks =
    GlobalEventListenerWiredCallbacksOf<GlobalEventOfObject, WiredCallbacks, Ref<Object>>;

} // namespace rl
