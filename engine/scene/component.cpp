#include "engine/scene/component.h"

#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace rl {

World& Component::GetWorld() const { return _gameObject->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake nothing is enabled yet: the component is woken (and enabled) with its object.
    if (!_awoken) return;
    if (enabled && IsActiveAndEnabled())
        GetWorld().EnableComponent(*this);
    else if (!enabled)
        GetWorld().DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

std::string Component::DisplayName() const {
    return _gameObject->Name() + " (" + (Type() ? Type()->name : std::string("Component")) + ")";
}

} // namespace rl
