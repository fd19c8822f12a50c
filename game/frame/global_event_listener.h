#pragma once
// The base of components that react to a global event while they are enabled.
//
// The designer sets _globalEvent. Enabling subscribes the component's OnEvent and disabling
// unsubscribes it, so a disabled or destroyed listener is never called and a scene that goes
// leaves nothing behind on the event asset, which outlives it. Subclasses implement OnEvent and
// may extend the hooks; an override calls the base first.

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/global_event.h"

#include <string>
#include <type_traits>

namespace rl {

template <class TEvent, class... TArgs>
class GlobalEventListenerOf : public Component {
    static_assert(std::is_base_of_v<GlobalEventOf<TArgs...>, TEvent>,
                  "TEvent must be a GlobalEventOf<TArgs...>");

public:
    using Handler = GlobalEventHandlerOf<TArgs...>;

    Ref<TEvent> GetGlobalEvent() const { return _globalEvent; }
    void SetGlobalEvent(Ref<TEvent> globalEvent) { _globalEvent = globalEvent; }

    virtual void OnEvent(TArgs... args) = 0;

    static void Reflect(TypeBuilder<GlobalEventListenerOf>& t) {
        t.template Base<Component>().Field("_globalEvent", &GlobalEventListenerOf::_globalEvent);
    }

protected:
    virtual void OnAwaken() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}

    void Awake() final {
        _handler = Handler::template Bind<&GlobalEventListenerOf::OnEvent>(*this);
        OnAwaken();
    }

    void OnEnable() final {
        if (!_globalEvent)
            throw InvalidOperationError(DisplayName() +
                                        " has no global event to listen to; set _globalEvent.");
        _subscribedTo = _globalEvent;
        _subscribedTo->AddListener(_handler);
        OnEnabled();
    }

    void OnDisable() final {
        // Only what OnEnable subscribed to: the field may have been changed since, and a listener
        // that failed to subscribe has nothing to take back.
        if (!_subscribedTo) return;
        _subscribedTo->RemoveListener(_handler);
        _subscribedTo = nullptr;
        OnDisabled();
    }

private:
    Ref<TEvent> _globalEvent;
    Ref<TEvent> _subscribedTo;
    Handler _handler;
};

using GlobalEventListener = GlobalEventListenerOf<GlobalEvent>;
using GlobalEventListenerOfObject = GlobalEventListenerOf<GlobalEventOfObject, Ref<Object>>;

} // namespace rl
