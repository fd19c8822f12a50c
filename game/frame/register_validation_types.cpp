/*
 * Defines the IAnchor interface, then the Anchor type, in the registry.
 */
#include "game/frame/register_validation_types.h"

#include "game/frame/validation_anchor.h"

namespace rl {

void RegisterValidationTypes() {
    DefineInterface<IAnchor>("IAnchor");
    DefineType<Anchor>("Anchor");
}

} // namespace rl
