/*
 * Builds a plain object by choosing its single usable constructor from the type's registered ones,
 * asking the caller's resolution function for each argument and wrapping the result in an
 * OwnedObject. When baked data is in use it is tried first, and the constructor path is the
 * fallback. The query functions share that constructor choice, so IsInjectable agrees with what
 * the fallback accepts.
 */
#include "game/frame/poco_injection.h"

#include "engine/core/errors.h"
#include "game/frame/baked_injection.h"
#include "game/frame/di_settings.h"
#include "game/frame/frame_errors.h"
#include "game/frame/injection.h"

namespace rl::PocoInjection {
namespace {

const ConstructorInfo* InjectableConstructor(TypeId type) {
    const ConstructorInfo* found = nullptr;
    for (const ConstructorInfo& ctor : type->constructors) {
        if (!ctor.allInjectable) continue;
        if (found) return nullptr; // two candidates: ambiguous, so none
        found = &ctor;
    }
    // A sole candidate without a create function cannot be called, so it counts as no constructor.
    return found && found->create ? found : nullptr;
}

} // namespace

OwnedObject CreateInstance(TypeId type, const ResolutionFunction& resolutionFunction) {
    if (!type) throw ArgumentNullError("type");
    if (!resolutionFunction) throw ArgumentNullError("resolutionFunction");

    if (DiSettings::UseBakedDataNow()) {
        void* instance = nullptr;
        if (BakedInjection::TryInstantiate(type, resolutionFunction, instance))
            return OwnedObject(type, instance, type->destroy);
    }

    const ConstructorInfo* ctor = InjectableConstructor(type);
    if (!ctor) throw ArgumentError("Type " + type->name + " does not have an injectable constructor.");

    Injection::ScopedArguments args(ctor->parameters.size());
    for (std::size_t i = 0; i < ctor->parameters.size(); ++i) {
        const ParamInfo& parameter = ctor->parameters[i];
        AnyRef found;
        // With three parameters and the second not found, the third is never asked for and create
        // is not reached, so there is no instance to undo.
        if (!resolutionFunction(parameter.type, found))
            throw DependencyNotRegisteredException(parameter.type);
        (*args)[i] = found.AsArgument(parameter.type);
    }
    return OwnedObject(type, ctor->create(args->data()), type->destroy);
}

bool TryGetInjectableConstructorParameters(TypeId type, const std::vector<ParamInfo>*& parameters) {
    if (!type) throw ArgumentNullError("type");
    const ConstructorInfo* ctor = InjectableConstructor(type);
    // Points into the type's own constructor data, so the caller must not free it; it is null when
    // the result is false.
    parameters = ctor ? &ctor->parameters : nullptr;
    return ctor != nullptr;
}

bool IsInjectable(TypeId type) {
    const std::vector<ParamInfo>* parameters = nullptr;
    return TryGetInjectableConstructorParameters(type, parameters);
}

bool IsPoco(TypeId type) {
    if (!type) throw ArgumentNullError("type");
    return !type->isEngineObject;
}

} // namespace rl::PocoInjection
