/*
 * Builds each message in the base class initializer, which runs before the members are set. The
 * Required helpers sit inside that expression because a check in the constructor body would come
 * after the null type had been dereferenced.
 */
#include "game/frame/frame_errors.h"

#include "engine/core/errors.h"

namespace rl {
namespace {

TypeId Required(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    return type;
}

AnyRef Required(AnyRef object, const char* name) {
    if (object.IsNull()) throw ArgumentNullError(name);
    return object;
}

} // namespace

// With both arguments null, either may be the one reported, since the operands of + have no fixed
// order of evaluation.
DependencyAlreadyRegistered::DependencyAlreadyRegistered(TypeId type, AnyRef registeredDependency)
    : std::runtime_error("Dependency of type " + Required(type)->name + " is already registered: " +
                         DisplayText(Required(registeredDependency, "registeredDependency")) + ".")
    , Type(type)
    , RegisteredDependency(registeredDependency) {}

DependencyNotRegisteredException::DependencyNotRegisteredException(TypeId type)
    : std::runtime_error("Dependency of type " + Required(type)->name + " is not registered.")
    , Type(type) {}

DependencyNotResolvedException::DependencyNotResolvedException(TypeId type, AnyRef component)
    : std::runtime_error(DisplayText(Required(component, "component")) +
                         ": did not resolve dependency of type " + Required(type)->name + ".")
    , Type(type)
    , Component(component) {}

// The name is copied into the message before it is moved into ConstructorName, because the base is
// initialized ahead of the members.
NotInjectableException::NotInjectableException(AnyRef component, std::string constructorName)
    : std::runtime_error(
          DisplayText(Required(component, "component")) + "'s " +
          (constructorName.empty() ? throw ArgumentNullError("constructorName") : constructorName) +
          " method is not injectable.")
    , Component(component)
    , ConstructorName(std::move(constructorName)) {}

} // namespace rl
