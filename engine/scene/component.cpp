/*
 * Connects a component to the world that runs it. Switching it on or off and starting a routine
 * are checked against its own flags and its object's activity, then passed to the world or its
 * routine scheduler. The world is reached through the owning game object, so _gameObject must be
 * set first.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace rl {

World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake nothing is enabled yet: the component is woken (and enabled) with its object.
    if (!_awoken) return;
    // Under an inactive object, enabling only sets the flag, and the world is not called.
    if (enabled && IsActiveAndEnabled())
        GetWorld().EnableComponent(*this);
    else if (!enabled)
        GetWorld().DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_awoken || !IsActiveAndEnabled()) {
        log::Warning(
            this, "StartRoutine: the component is not awake, active and enabled; the routine was stopped.");
        return {}; // the routine goes with its parameter, never having run
    }
    return GetWorld()._routines->Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle routine) {
    GetWorld()._routines->Stop(*this, routine);
}

void Component::StopAllRoutines() {
    GetWorld()._routines->StopAll(*this);
}

std::string Component::DisplayName() const {
    // Type() may be null; the text is then, for example, "Player (Component)".
    return _gameObject->Name() + " (" + (Type() ? Type()->name : std::string("Component")) + ")";
}

} // namespace rl
