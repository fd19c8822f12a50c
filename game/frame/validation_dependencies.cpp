/*
 * Walks a component's type and its bases and, for every registered neighbour field, picks a lookup
 * by the field's source, then stores the found object through the field's type-erased setter. A
 * missing neighbour leaves by exception, so the setter is reached only with an object to store.
 */
#include "game/frame/validation_dependencies.h"

#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/frame/validation.h"

#include <string>

namespace rl {
namespace {

Object& Fetch(Component& component, const NeighbourFieldInfo& field) {
    TypeId type = field.ops->target;
    switch (field.source) {
    case NeighbourSource::Local:
        return Require(&component, type);
    case NeighbourSource::FromParents:
        return RequireInParent(&component, type);
    case NeighbourSource::FromChildren:
        return RequireInChildren(&component, type);
    case NeighbourSource::Global:
        // Checked before the search, so a wrongly declared field is reported as such and not as a
        // missing object.
        if (!type->isEngineObject)
            throw InvalidOperationError("Global dependencies must derive from Object but the type was " +
                                        type->name + ". Context: " + component.GetGameObject().Name() + ".");
        return RequireAnywhere(&component, type);
    case NeighbourSource::Anchor:
        return RequireFromAnchor(&component, type);
    }
    throw ArgumentOutOfRangeError(
        "source", "Unknown neighbour source " + std::to_string(static_cast<int>(field.source)) +
                      " for field " + field.name + " of " + component.DisplayName() + ".");
}

} // namespace

void ResolveDependencies(Component& component) {
    // dynamic_cast to void* gives the start of the most derived object. Each ancestor's Cast
    // starts from it, because a base can lie at another address under multiple inheritance.
    void* whole = dynamic_cast<void*>(&component);
    for (const AncestorInfo& ancestor : component.Type()->Ancestors()) {
        void* owner = ancestor.Cast(whole);
        for (const NeighbourFieldInfo& field : ancestor.type->neighbourFields) {
            Object& found = Fetch(component, field);
            field.ops->setReference(field.address(owner), found.Type(), dynamic_cast<void*>(&found),
                                    found.Id());
        }
    }
}

} // namespace rl
