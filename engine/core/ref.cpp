/*
 * Words the messages about references, with a generic noun when the type is unknown.
 */
#include "engine/core/ref.h"

namespace rl {

void ThrowMissingReference(TypeId type) {
    throw MissingReferenceError("A reference to " + (type ? type->name : std::string("an object")) +
                                " is empty: it was never set (a dependency that was not injected) or its "
                                "object has been destroyed.");
}

std::string DisplayText(const AnyRef& object) {
    if (object.IsNull()) return "null";
    // The lookup goes by id, so a destroyed object falls through to its type's name.
    if (Object* engineObject = object.AsObject()) return engineObject->DisplayName();
    return object.type ? object.type->name : std::string("object");
}

} // namespace rl
