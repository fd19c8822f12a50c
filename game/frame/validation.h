#pragma once
// Lookups of components a component cannot work without. Each answers the component or throws
// an error derived from ComponentValidationErrorBase (validation_errors.h) that names the type
// and where it was looked for, so a broken hierarchy fails with a message instead of a null.
//
// The context is the component that asks or a scene object itself; "the context's object" is the
// component's object, or that scene object. A null context throws ArgumentNullError("context"), a
// null type ArgumentNullError("type"). The typed forms answer the component as T.

#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"

#include <cstddef>

namespace rl {

class GameObject;

// Who asks: a component, a scene object, or no one (null, or a null pointer of either).
class RequireContext {
public:
    RequireContext(std::nullptr_t) {}
    RequireContext(const Component* component);
    RequireContext(const GameObject* object)
        : _object(object) {}

    // The object searched from; null when there is no context.
    const GameObject* SceneObject() const { return _object; }

private:
    const GameObject* _object = nullptr;
};

// On the context's own object.
Component& Require(RequireContext context, TypeId type);
// On the context's object, then its active ancestors, nearest first.
Component& RequireInParent(RequireContext context, TypeId type);
// On the context's object, then its active descendants, depth first.
Component& RequireInChildren(RequireContext context, TypeId type);
// A component on any active object of the loaded scenes, in scene and hierarchy order; for an
// asset type, the first such asset. The context is optional and only named in the error.
Object& RequireAnywhere(RequireContext context, TypeId type);
// On the object of the nearest anchor (IAnchor on the context's object or above) or below it.
Component& RequireFromAnchor(RequireContext context, TypeId type);

namespace detail {
template <class T>
T& As(Object& found) {
    return *static_cast<T*>(CastTo(dynamic_cast<void*>(&found), found.Type(), TypeOf<T>()));
}
} // namespace detail

template <class T>
T& Require(RequireContext context) {
    return detail::As<T>(Require(context, TypeOf<T>()));
}
template <class T>
T& RequireInParent(RequireContext context) {
    return detail::As<T>(RequireInParent(context, TypeOf<T>()));
}
template <class T>
T& RequireInChildren(RequireContext context) {
    return detail::As<T>(RequireInChildren(context, TypeOf<T>()));
}
template <class T>
T& RequireAnywhere(RequireContext context = nullptr) {
    return detail::As<T>(RequireAnywhere(context, TypeOf<T>()));
}
template <class T>
T& RequireFromAnchor(RequireContext context) {
    return detail::As<T>(RequireFromAnchor(context, TypeOf<T>()));
}

} // namespace rl
