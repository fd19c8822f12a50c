/*
 * Holds the listed objects as Refs and, when composing, hands the live ones that are not scene
 * objects to the builder in list order.
 */
#include "game/frame/list_dependency_container.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace rl {

void ListDependencyContainer::Add(Object* object) {
    if (!object) throw ArgumentNullError("object");
    _dependencies.push_back(RefTo(*object));
}

void ListDependencyContainer::ComposeDependencies(ContainerBuilder& builder) {
    for (std::size_t i = 0; i < _dependencies.size(); ++i) {
        Object* entry = _dependencies[i].Get();
        if (!entry) {
            // Add refuses null, but a Ref can read null later, so emptiness is checked again here.
            // With a null at index 1 of three, entries 0 and 2 are still considered.
            log::Error(this, "Dependency at index {} is null.", i);
        } else if (dynamic_cast<GameObject*>(entry)) {
            log::Warning(
                this,
                "Dependency at index {} is the scene object '{}', not a component or an asset; the entry "
                "will be ignored.",
                i, entry->DisplayName());
        } else {
            builder.Register(*entry);
        }
    }
}

} // namespace rl
