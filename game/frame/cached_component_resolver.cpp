#include "game/frame/cached_component_resolver.h"

#include "engine/scene/component.h"
#include "game/frame/baked_injection.h"
#include "game/frame/di_settings.h"
#include "game/frame/frame_errors.h"
#include "game/frame/resolution_by_source.h"

#include <cstdint>

namespace rl {

namespace {

std::size_t PlanSlot(TypeId type, std::size_t slots) {
    // Type records are static objects well apart in memory: drop the low bits, mix the rest.
    const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) % slots;
}

} // namespace

void CachedComponentResolver::Reset(GameObject* injectingObject, DependencySource sources) {
    _injectingObject = injectingObject;
    _sources = sources;
    _affected.clear();
    ForgetPass();
}

void CachedComponentResolver::ForgetPass() {
    _cache.Clear();
    _plans.clear();
    _planned.clear();
    _planSlots.fill({});
}

void CachedComponentResolver::Resolve() {
    _affected.clear();
    // With no baked function TryInject answers false for every component: skip asking.
    _useBakedData = DiSettings::UseBakedDataNow() && BakedInjection::BakedInjectionFunctionsCount() > 0;
    if (_useBakedData)
        Injection::GetAffectedComponents(
            *_injectingObject, [](const Component& c) { return BakedInjection::IsInjectionBaked(c.Type()); },
            _affected);
    else
        Injection::GetAffectedComponents(*_injectingObject, {}, _affected);

    struct Forget {
        CachedComponentResolver& resolver;
        ~Forget() { resolver.ForgetPass(); }
    } forget{*this};
    for (const AffectedComponent& affected : _affected)
        Inject(*affected.component);
}

void CachedComponentResolver::Inject(Component& component) {
    if (_useBakedData && BakedInjection::TryInject(&component, [this](Component& c, TypeId type) {
            return ResolveDependency(c, type);
        }))
        return;
    void* whole = dynamic_cast<void*>(&component);
    std::size_t planned = PlanFor(component.Type());
    for (const ConstructBinding& binding : component.Type()->Constructs()) {
        const ConstructInfo& op = *binding.op;
        if (!op.allInjectable) throw NotInjectableException(AnyRef::Of(component), op.name);
        // The arguments of one call at a time: a pass that starts while this one resolves rents a
        // resolver of its own, so nothing else writes here before the call.
        if (_arguments.size() < op.parameters.size()) _arguments.resize(op.parameters.size());
        for (std::size_t i = 0; i < op.parameters.size(); ++i)
            _arguments[i] = Argument(component, op.parameters[i].type, planned++);
        op.invoke(binding.toDeclaring.Cast(whole), _arguments.data());
    }
}

std::size_t CachedComponentResolver::PlanFor(TypeId type) {
    TypePlan& slot = _planSlots[PlanSlot(type, kPlanSlots)];
    if (slot.type == type) return slot.first;
    for (const TypePlan& plan : _plans) {
        if (plan.type == type) {
            slot = plan;
            return plan.first;
        }
    }
    std::size_t parameters = 0;
    for (const ConstructBinding& binding : type->Constructs())
        parameters += binding.op->parameters.size();
    slot = {type, _planned.size()};
    _plans.push_back(slot);
    _planned.resize(_planned.size() + parameters);
    return slot.first;
}

ResolvedArg CachedComponentResolver::Argument(Component& component, TypeId type, std::size_t planned) {
    PlannedArgument& plan = _planned[planned];
    // A miss is asked again only once the cache has changed since; a hit is final for the pass.
    if (!plan.found && plan.missedAt != _cache.Version()) {
        AnyRef hit;
        if (_cache.TryGet(type, hit)) {
            plan.found = true;
            plan.argument = {CastTo(hit.ptr, hit.type, type), hit.id};
        } else {
            plan.missedAt = _cache.Version();
        }
    }
    if (!plan.found) {
        // Local comes first in the search, and is where most dependencies the cache cannot hold
        // are found: tried on its own, what it finds is alive and needs no AnyRef on the way.
        if (Component* local = ResolutionBySource::FindLocal(component, type, _sources))
            return {CastTo(dynamic_cast<void*>(local), local->Type(), type), local->Id()};
        return Search(component, type, Without(_sources, DependencySource::Local)).AsArgument(type);
    }
    // As AnyRef::AsArgument: what has gone since it was cached is passed as null.
    const ResolvedArg& argument = plan.argument;
    if (argument.id.IsNull() || object_table::IsAlive(argument.id)) return argument;
    return {nullptr, argument.id};
}

AnyRef CachedComponentResolver::ResolveDependency(Component& component, TypeId type) {
    AnyRef found;
    // Something found earlier in this pass wins over any later search, also for its base types.
    if (_cache.TryGet(type, found)) return found;
    return Search(component, type, _sources);
}

AnyRef CachedComponentResolver::Search(Component& component, TypeId type, DependencySource sources) {
    AnyRef found;
    DependencySource actual = DependencySource::None;
    if (!ResolutionBySource::TryResolve({_injectingObject, &component}, type, sources, found, actual))
        throw DependencyNotResolvedException(type, AnyRef::Of(component));
    // A Local answer depends on the component's own object, so it is never shared.
    if (actual != DependencySource::Local) _cache.TryRegister(found);
    return found;
}

} // namespace rl
