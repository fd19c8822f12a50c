#pragma once
// What the validation helpers (validation.h) throw when a required component is missing. Each
// names the type and where it was looked for; the message is formatted once, when the error is
// made.

#include "engine/core/object.h"

#include <stdexcept>
#include <string>

namespace rl {

class ComponentValidationErrorBase : public std::runtime_error {
public:
    TypeId Type;
    std::string ContextName; // the scene object searched from; empty when there was none

protected:
    ComponentValidationErrorBase(TypeId type, std::string contextName, const std::string& message);
};

// Not on the object itself.
class ComponentValidationError : public ComponentValidationErrorBase {
public:
    ComponentValidationError(TypeId type, const std::string& contextName);
};

// Neither on the object nor above it.
class ParentComponentValidationError : public ComponentValidationErrorBase {
public:
    ParentComponentValidationError(TypeId type, const std::string& contextName);
};

// Neither on the object nor below it.
class ChildrenComponentValidationError : public ComponentValidationErrorBase {
public:
    ChildrenComponentValidationError(TypeId type, const std::string& contextName);
};

// Nowhere in the loaded scenes. `contextName` (may be empty) names who asked.
class AnywhereComponentValidationError : public ComponentValidationErrorBase {
public:
    AnywhereComponentValidationError(TypeId type, const std::string& contextName);
};

} // namespace rl
