#pragma once
// Creating plain objects (services) with their constructor dependencies.
//
// A type's injectable constructor is its one registered public constructor whose parameters are
// all Ref<...>; with none, or with more than one such candidate, the type has none. The answer is a
// function of the type registry, which start-up fills once, so it needs no cache of its own.

#include "game/frame/container_builder.h"
#include "game/frame/owned_object.h"

#include <vector>

namespace rl::PocoInjection {

// A new instance of `type`, its parameters resolved strictly in declaration order through
// `resolutionFunction`. Throws ArgumentError when the type has no injectable constructor and
// DependencyNotRegisteredException for the first parameter that is not found (nothing is made).
OwnedObject CreateInstance(TypeId type, const ResolutionFunction& resolutionFunction);

bool TryGetInjectableConstructorParameters(TypeId type, const std::vector<ParamInfo>*& parameters);
bool IsInjectable(TypeId type);
// Not an engine object type.
bool IsPoco(TypeId type);

} // namespace rl::PocoInjection
