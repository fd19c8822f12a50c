#pragma once
// Components: the behaviours attached to scene objects.
//
// A component is made by GameObject::AddComponent (or by loading a scene or template) and is owned
// by its game object; it never moves to another one. The world calls its callbacks in the order
// written down in docs/frame-order.md: Awake once, when its object is first active in a loaded
// scene (after the whole hierarchy it came with exists); OnEnable/OnDisable each time it starts or
// stops being active and enabled; Start once, before its first FixedUpdate or Update; then the
// per-frame callbacks; OnDestroy at the end of the frame in which it was destroyed (if it was ever
// awake). An exception that escapes a callback is logged naming the object and the component, and
// the frame goes on.
//
// Keep other engine objects as Ref<T>, never as raw pointers: they read as null once destroyed.

#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/scene/routine.h"

#include <string>

namespace rl {

class GameObject;
class World;

// +-----------------------------------------------------------------------------------------------+
// | Where a component's resources live                                                            |
// |                                                                                               |
// | A constructor sets field defaults and nothing else: it reaches no system, world or file. Each |
// | type is constructed once at registration, with no world yet, to read its defaults, and the    |
// | objects of a template's prototype are live components that are never woken; neither must own  |
// | anything but memory.                                                                          |
// |                                                                                               |
// | - Awake creates what the component holds in a system: a body, a GL buffer, a sound.           |
// | - OnDestroy releases it (Awake ran, so OnDestroy comes, at the latest with the world's end).  |
// | - OnEnable and OnDisable only add it to and remove it from the simulation or the draw list:   |
// |   pools deactivate objects rather than destroy them, so an object goes in and out many times  |
// |   and must not make or free anything on the way.                                              |
// | - Fields a caller sets before Awake go through AddComponent's initialiser.                    |
// |                                                                                               |
// | tests/support/component_resources.h checks every component type the program registers.        |
// +-----------------------------------------------------------------------------------------------+
class Component : public Object {
public:
    GameObject& GetGameObject() const { return *_gameObject; }
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in its hierarchy.
    bool IsActiveAndEnabled() const;

    // "<object name> (<component type>)", as in every log line and error message about it.
    std::string DisplayName() const override;

    template <class T>
    T* GetComponent() const;

    // [SECTION] Routines (engine/scene/routine.h)
    // Runs the routine at once up to its first suspension; the world then advances it once a
    // frame. Its routines stop (are destroyed, never resumed) when the component is disabled or
    // destroyed, or its object deactivated. Started on a component that is not awake, active and
    // enabled, the routine is stopped at once and a warning logged.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine this component started; any other handle is ignored.
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    // Lifecycle state; only the world changes it.
    bool _awoken = false;
    bool _onEnableCalled = false; // between OnEnable and OnDisable
    bool _started = false;
    bool _destroyQueued = false;
    int _updateSlot = -1; // index in the world's list of enabled components, or -1
};

} // namespace rl

#include "engine/scene/game_object.h"

template <class T>
T* rl::Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
