/*
 * Enters the wired-callback value types in the type registry first, then the event, listener,
 * raiser and reactor types. The order is deliberate where one entry builds on another, so a new
 * type belongs after its base.
 */
#include "game/frame/register_event_types.h"

#include "engine/assets/value_reader.h"
#include "game/frame/global_event.h"
#include "game/frame/global_event_listener.h"
#include "game/frame/global_event_listener_wired_callbacks.h"
#include "game/frame/global_event_raiser.h"
#include "game/frame/on_global_event_pass_level.h"
#include "game/frame/wired_callback.h"

namespace rl {

void RegisterEventTypes() {
    // Defined before AddValueStruct, which looks this type up to attach its members. The list of
    // callbacks is a value type of its own, with a separate entry.
    DefineValueType<WiredCallback>("WiredCallback");
    DefineValueType<WiredCallbacks>("WiredCallback[]");
    // Designer data writes an entry as {"Target": {"ref": "..."}, "Operation": "Name"}.
    AddValueStruct(TypeOf<WiredCallback>(), {StructMemberOf("Target", &WiredCallback::Target),
                                             StructMemberOf("Operation", &WiredCallback::Operation)});

    DefineType<GlobalEvent>("GlobalEvent");
    DefineType<GlobalEventOfObject>("GlobalEventOfObject");
    DefineType<GlobalEventListener>("GlobalEventListener");
    DefineType<GlobalEventListenerOfObject>("GlobalEventListenerOfObject");
    DefineType<GlobalEventListener_WiredCallbacks>("GlobalEventListener_WiredCallbacks");
    DefineType<GlobalEventListenerOfObject_WiredCallbacks>("GlobalEventListenerOfObject_WiredCallbacks");
    DefineType<GlobalEventRaiser>("GlobalEventRaiser");
    // Its Reflect names GlobalEventListener as the base, which has been defined by this point.
    DefineType<OnGlobalEvent_PassLevel>("OnGlobalEvent_PassLevel");
}

} // namespace rl
