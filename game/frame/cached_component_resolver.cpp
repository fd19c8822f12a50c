#include "game/frame/cached_component_resolver.h"

#include "engine/scene/component.h"
#include "game/frame/baked_injection.h"
#include "game/frame/di_settings.h"
#include "game/frame/frame_errors.h"
#include "game/frame/resolution_by_source.h"

namespace rl {

void CachedComponentResolver::Reset(GameObject* injectingObject, DependencySource sources) {
    _injectingObject = injectingObject;
    _sources = sources;
    _cache.Clear();
    _affected.clear();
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

    struct ClearCache {
        TypedCache& cache;
        ~ClearCache() { cache.Clear(); }
    } clear{_cache};
    for (const AffectedComponent& affected : _affected)
        Inject(*affected.component);
}

void CachedComponentResolver::Inject(Component& component) {
    if (_useBakedData && BakedInjection::TryInject(&component, [this](Component& c, TypeId type) {
            return ResolveDependency(c, type);
        }))
        return;
    void* whole = dynamic_cast<void*>(&component);
    for (const ConstructBinding& binding : component.Type()->Constructs()) {
        const ConstructInfo& op = *binding.op;
        if (!op.allInjectable) throw NotInjectableException(AnyRef::Of(component), op.name);
        Injection::ScopedArguments args(op.parameters.size());
        for (std::size_t i = 0; i < op.parameters.size(); ++i)
            (*args)[i] =
                ResolveDependency(component, op.parameters[i].type).AsArgument(op.parameters[i].type);
        op.invoke(binding.toDeclaring.Cast(whole), args->data());
    }
}

AnyRef CachedComponentResolver::ResolveDependency(Component& component, TypeId type) {
    AnyRef found;
    // Something found earlier in this pass wins over any later search, also for its base types.
    if (_cache.TryGet(type, found)) return found;
    DependencySource actual = DependencySource::None;
    if (!ResolutionBySource::TryResolve({_injectingObject, &component}, type, _sources, found, actual))
        throw DependencyNotResolvedException(type, AnyRef::Of(component));
    // A Local answer depends on the component's own object, so it is never shared.
    if (actual != DependencySource::Local) _cache.TryRegister(found);
    return found;
}

} // namespace rl
