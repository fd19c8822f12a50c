/*
 * Selects the components an injection pass must handle, answers questions about their Construct
 * operations and pools the argument arrays. Selection walks the scene tree from a root and stops
 * at children that have their own Resolver. WarmUp uses the same selection to touch the type
 * tables early. Rented arrays leave the pool altogether and come back cleared through
 * ReturnArgumentsArray, and the pool has no lock, so two threads must not use it at once.
 */
#include "game/frame/injection.h"

#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/frame/resolver.h"

#include <algorithm>

namespace rl::Injection {
namespace {

// The outer index is the array length: byLength[3] holds the free arrays of three arguments.
std::vector<std::vector<std::unique_ptr<ArgumentsArray>>>& FreeArrays() {
    static std::vector<std::vector<std::unique_ptr<ArgumentsArray>>> byLength;
    return byLength;
}

// Resolver is final: its exact type is the only one that matches, so no assignability walk. The
// pass asks for every component and child, so the type comes in from the caller.
bool IsAffected(const Component& component, TypeId resolverType,
                const std::function<bool(const Component&)>& extraCondition) {
    // Tested before the extra condition, so a Resolver is never listed, whatever that condition
    // says.
    if (component.Type() == resolverType) return false;
    if (extraCondition && extraCondition(component)) return true;
    return !component.Type()->Constructs().empty();
}

bool HasResolver(const GameObject& object, TypeId resolverType) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (object.ComponentAt(i).Type() == resolverType) return true;
    return false;
}

// Depth first from `object`; each subtree that carries its own Resolver is left to it.
void CollectOutsideNested(GameObject& object, int depth, TypeId resolverType,
                          const std::function<bool(const Component&)>& extraCondition,
                          std::vector<AffectedComponent>& affected) {
    // An object's own components are added before its children are visited, so a parent's always
    // precede those of its descendants.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (IsAffected(component, resolverType, extraCondition)) affected.push_back({&component, depth});
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        // Only children are tested, never the starting object, so a root that carries a Resolver
        // is still collected.
        if (HasResolver(child, resolverType)) continue;
        CollectOutsideNested(child, depth + 1, resolverType, extraCondition, affected);
    }
}

} // namespace

const std::vector<ConstructBinding>& GetConstructMethods(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    return type->Constructs();
}

// On failure the output pointer is set to null, so callers must check the result before using it.
bool TryGetInjectableParameters(const ConstructInfo& operation, const std::vector<ParamInfo>*& parameters) {
    parameters = operation.allInjectable ? &operation.parameters : nullptr;
    return operation.allInjectable;
}

bool IsInjectable(TypeId componentType) {
    if (!componentType) throw ArgumentNullError("componentType");
    const auto& constructs = componentType->Constructs();
    // True for a type without Construct operations as well, since all_of accepts an empty list;
    // HasAtLeastOneConstructor tells the two cases apart.
    return std::all_of(constructs.begin(), constructs.end(),
                       [](const ConstructBinding& c) { return c.op->allInjectable; });
}

bool AreInjectable(const std::vector<ParamInfo>& parameters) {
    return std::all_of(parameters.begin(), parameters.end(),
                       [](const ParamInfo& p) { return p.IsInjectable(); });
}

bool IsInjectable(const ParamInfo& parameter) {
    return parameter.IsInjectable();
}

std::vector<TypeId> GetAllDependenciesOf(TypeId componentType) {
    if (!componentType) throw ArgumentNullError("componentType");
    std::vector<TypeId> types;
    // Types keep the order of first appearance: Construct(Ref<A>, Ref<B>) followed by
    // Construct(Ref<B>, Ref<C>) gives A, B, C.
    for (const ConstructBinding& binding : componentType->Constructs())
        for (const ParamInfo& parameter : binding.op->parameters)
            if (std::find(types.begin(), types.end(), parameter.type) == types.end())
                types.push_back(parameter.type);
    return types;
}

bool HasAtLeastOneConstructor(const Component* component) {
    if (!component) throw ArgumentNullError("component");
    return !component->Type()->Constructs().empty();
}

void GetAffectedComponents(GameObject& root, const std::function<bool(const Component&)>& extraCondition,
                           std::vector<AffectedComponent>& affected) {
    // Nested Resolvers count whether their objects are active or not: one on an inactive object
    // injects its subtree itself when that object first wakes, so the outer pass must leave that
    // subtree alone or it would be injected twice.
    CollectOutsideNested(root, 0, TypeOf<Resolver>(), extraCondition, affected);
}

void WarmUp(GameObject& root) {
    std::vector<AffectedComponent> affected;
    GetAffectedComponents(root, {}, affected);
    for (const AffectedComponent& a : affected)
        WarmUp(a.component->Type());
}

void WarmUp(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    // The result is dropped on purpose: the call is made for the table it fills.
    type->Ancestors();
    for (const ConstructBinding& binding : type->Constructs())
        for (const ParamInfo& parameter : binding.op->parameters)
            parameter.type->Ancestors();
}

void WarmUp(std::span<const TypeId> types) {
    for (TypeId type : types)
        WarmUp(type);
}

void InvalidateCache() {
    // Arrays that are rented at this moment are not in the pool, so they stay valid and join it
    // again when returned.
    FreeArrays().clear();
}

std::unique_ptr<ArgumentsArray> RentArgumentsArray(std::size_t length) {
    auto& byLength = FreeArrays();
    // The pool grows only on return, so a length it has not seen may lie beyond its end and must
    // be checked before indexing.
    if (length < byLength.size() && !byLength[length].empty()) {
        std::unique_ptr<ArgumentsArray> array = std::move(byLength[length].back());
        byLength[length].pop_back();
        return array;
    }
    return std::make_unique<ArgumentsArray>(length);
}

void ReturnArgumentsArray(std::unique_ptr<ArgumentsArray> array) {
    if (!array) throw ArgumentNullError("array");
    // Clearing keeps the pool from holding on to old arguments and gives the next renter default
    // entries.
    std::fill(array->begin(), array->end(), ResolvedArg{});
    auto& byLength = FreeArrays();
    // Index n needs n + 1 slots: returning an array of length 3 to a pool of size 2 resizes it to
    // 4.
    if (byLength.size() <= array->size()) byLength.resize(array->size() + 1);
    byLength[array->size()].push_back(std::move(array));
}

} // namespace rl::Injection
