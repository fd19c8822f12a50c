/*
 * Keeps two process-wide tables keyed by type, one of functions that inject a component and one of
 * functions that create a plain object. Bake fills them; TryInject and TryInstantiate look a type
 * up and run its function with the caller's resolver, or answer false so that the caller can go
 * another way.
 */
#include "game/frame/baked_injection.h"

#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "game/frame/frame_errors.h"

#include <unordered_map>

namespace rl::BakedInjection {
namespace {

// Built at the first call, so a Bake that runs during another source file's static initialisation
// finds a ready table.
std::unordered_map<TypeId, InjectionFunction>& InjectionFunctions() {
    static std::unordered_map<TypeId, InjectionFunction> functions;
    return functions;
}

std::unordered_map<TypeId, PocoInstantiationFunction>& InstantiationFunctions() {
    static std::unordered_map<TypeId, PocoInstantiationFunction> functions;
    return functions;
}

} // namespace

void Bake(TypeId type, InjectionFunction injectionFunction) {
    if (!type) throw ArgumentNullError("type");
    if (!injectionFunction) throw ArgumentNullError("injectionFunction");
    // Baking a type again replaces its earlier function.
    InjectionFunctions()[type] = std::move(injectionFunction);
}

void Bake(TypeId type, PocoInstantiationFunction instantiationFunction) {
    if (!type) throw ArgumentNullError("type");
    if (type->isAbstract)
        throw ArgumentError("Type " + type->name + " is abstract and thus cannot be instantiated.");
    if (!instantiationFunction) throw ArgumentNullError("instantiationFunction");
    InstantiationFunctions()[type] = std::move(instantiationFunction);
}

bool TryInject(Component* component, const ComponentResolutionFunction& resolutionFunction) {
    if (!component) throw ArgumentNullError("component");
    if (!resolutionFunction) throw ArgumentNullError("resolutionFunction");
    auto& functions = InjectionFunctions();
    if (functions.empty()) return false;
    // The look-up is by exact type: a function baked for a base class is not used for a derived
    // one.
    auto it = functions.find(component->Type());
    if (it == functions.end()) return false;
    it->second(*component, resolutionFunction);
    return true;
}

bool TryInstantiate(TypeId type, const ResolutionFunction& resolutionFunction, void*& instance) {
    if (!type) throw ArgumentNullError("type");
    if (!resolutionFunction) throw ArgumentNullError("resolutionFunction");
    instance = nullptr;
    auto& functions = InstantiationFunctions();
    auto it = functions.find(type);
    if (it == functions.end()) return false;
    // The baked function expects a resolver that throws on a miss, while the caller's answers
    // false; the lambda turns one into the other. If anything throws here, instance stays null.
    instance = it->second([&](TypeId dependency) {
        AnyRef found;
        if (!resolutionFunction(dependency, found)) throw DependencyNotRegisteredException(dependency);
        return found;
    });
    return true;
}

bool IsInjectionBaked(TypeId type) {
    return InjectionFunctions().count(type) != 0;
}

void Clear() {
    InjectionFunctions().clear();
    InstantiationFunctions().clear();
}

int BakedInjectionFunctionsCount() {
    return static_cast<int>(InjectionFunctions().size());
}
int BakedPocoInstantiationFunctionsCount() {
    return static_cast<int>(InstantiationFunctions().size());
}

} // namespace rl::BakedInjection
