#pragma once
// The Construct convention and the shared machinery of injection passes.
//
// A component type takes part in injection through its registered `void Construct(Ref<...>...)`
// operations (engine/core/type_builder.h): all of them are called once per pass, the type's own
// before inherited ones, each group in declaration order. A parameter that is not a Ref<T> makes
// the component fail injection with NotInjectableException.

#include "engine/core/type_info.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace rl {

class Component;
class GameObject;

// A component a pass injects, with its depth below the injecting object (0: that object itself).
struct AffectedComponent {
    Component* component = nullptr;
    int depth = 0;
};

namespace Injection {

using ArgumentsArray = std::vector<ResolvedArg>;

const std::vector<ConstructBinding>& GetConstructMethods(TypeId type);
bool TryGetInjectableParameters(const ConstructInfo& operation, const std::vector<ParamInfo>*& parameters);
bool IsInjectable(TypeId componentType);
bool AreInjectable(const std::vector<ParamInfo>& parameters);
bool IsInjectable(const ParamInfo& parameter);
// Every parameter type over all Construct operations of the type, without repeats.
std::vector<TypeId> GetAllDependenciesOf(TypeId componentType);
bool HasAtLeastOneConstructor(const Component* component);

// The components a pass from `root` injects, in order (see Resolver). `extraCondition` makes a
// component affected even without Construct (baked functions); it may be empty.
void GetAffectedComponents(GameObject& root, const std::function<bool(const Component&)>& extraCondition,
                           std::vector<AffectedComponent>& affected);

// Fills the derived type tables ahead of time, so that the first pass over these components or
// types builds none of them. (A pass keeps its own argument and plan lists in its pooled resolver.)
void WarmUp(GameObject& root);
void WarmUp(TypeId type);
void WarmUp(std::span<const TypeId> types);
// Drops the pooled argument arrays.
void InvalidateCache();

// Argument arrays for creating plain objects, pooled per length.
std::unique_ptr<ArgumentsArray> RentArgumentsArray(std::size_t length);
void ReturnArgumentsArray(std::unique_ptr<ArgumentsArray> array);

// Rents on construction and returns on destruction, also when an exception passes through.
class ScopedArguments {
public:
    explicit ScopedArguments(std::size_t length)
        : _array(RentArgumentsArray(length)) {}
    ~ScopedArguments() { ReturnArgumentsArray(std::move(_array)); }
    ScopedArguments(const ScopedArguments&) = delete;
    ScopedArguments& operator=(const ScopedArguments&) = delete;
    ArgumentsArray& operator*() { return *_array; }
    ArgumentsArray* operator->() { return _array.get(); }

private:
    std::unique_ptr<ArgumentsArray> _array;
};

} // namespace Injection
} // namespace rl
