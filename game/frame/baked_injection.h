#pragma once
// The registry of precomputed injection and creation functions: the framework's extension point
// for code generated ahead of time. A baked function, when present for a type's exact type and
// when the settings allow baked data, is used instead of the type registry's path. The game itself
// bakes nothing.

#include "engine/core/ref.h"
#include "game/frame/container_builder.h"

#include <functional>

namespace rl {

class Component;

// Resolves one dependency of `component` the way the running pass would.
using ComponentResolutionFunction = std::function<AnyRef(Component& component, TypeId type)>;
using InjectionFunction =
    std::function<void(Component& component, const ComponentResolutionFunction& resolve)>;
// Finds a dependency or throws DependencyNotRegisteredException.
using PocoResolutionFunction = std::function<AnyRef(TypeId type)>;
// Makes a new instance (of the exact type it was baked for) and answers a pointer to it.
using PocoInstantiationFunction = std::function<void*(const PocoResolutionFunction& resolve)>;

namespace BakedInjection {

void Bake(TypeId type, InjectionFunction injectionFunction);
void Bake(TypeId type, PocoInstantiationFunction instantiationFunction);
bool TryInject(Component* component, const ComponentResolutionFunction& resolutionFunction);
bool TryInstantiate(TypeId type, const ResolutionFunction& resolutionFunction, void*& instance);
bool IsInjectionBaked(TypeId type);
void Clear();
int BakedInjectionFunctionsCount();
int BakedPocoInstantiationFunctionsCount();

} // namespace BakedInjection
} // namespace rl
