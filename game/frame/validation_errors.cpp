/*
 * Builds the texts of the missing-component errors from a shared opening that names the type and
 * an ending that tells where the search went. The base keeps the type and context as fields beside
 * the text, so a handler can read them without parsing the message.
 */
#include "game/frame/validation_errors.h"

#include "engine/core/type_info.h"

namespace rl {
namespace {

// A null type is printed as "null", so making the error never dereferences it.
std::string NotFound(TypeId type) {
    return "Component of type " + (type ? type->name : std::string("null")) + " was not found";
}

} // namespace

ComponentValidationErrorBase::ComponentValidationErrorBase(TypeId type, std::string contextName,
                                                           const std::string& message)
    : std::runtime_error(message)
    , Type(type)
    , ContextName(std::move(contextName)) {}

ComponentValidationError::ComponentValidationError(TypeId type, const std::string& contextName)
    : ComponentValidationErrorBase(type, contextName, NotFound(type) + " in " + contextName + ".") {}

ParentComponentValidationError::ParentComponentValidationError(TypeId type, const std::string& contextName)
    : ComponentValidationErrorBase(type, contextName,
                                   NotFound(type) + " in " + contextName + " nor in its parent.") {}

ChildrenComponentValidationError::ChildrenComponentValidationError(TypeId type,
                                                                   const std::string& contextName)
    : ComponentValidationErrorBase(type, contextName,
                                   NotFound(type) + " in " + contextName + " nor in its children.") {}

// An empty context drops the bracketed part: type Foo gives "Component of type Foo was not
// found.", and context Bar adds " (called from Bar)" before the full stop.
AnywhereComponentValidationError::AnywhereComponentValidationError(TypeId type,
                                                                   const std::string& contextName)
    : ComponentValidationErrorBase(
          type, contextName,
          NotFound(type) + (contextName.empty() ? "" : " (called from " + contextName + ")") + ".") {}

} // namespace rl
