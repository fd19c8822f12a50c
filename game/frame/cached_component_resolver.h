#pragma once
// The working object of one injection pass over a hierarchy. Pooled: rented for a pass, returned
// after it, keeping its lists' capacity so that warm passes allocate nothing.

#include "engine/core/ref.h"
#include "game/frame/dependency_source.h"
#include "game/frame/injection.h"
#include "game/frame/typed_cache.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rl {

class Component;
class GameObject;

class CachedComponentResolver {
public:
    CachedComponentResolver(GameObject& injectingObject, DependencySource sources) {
        Reset(&injectingObject, sources);
    }

    // Binds the resolver to another object (null: none) and forgets the previous pass.
    void Reset(GameObject* injectingObject, DependencySource sources);

    // The pass: inject every affected component in order; the first failure ends it.
    void Resolve();
    // One dependency of `component`: the per-pass cache first, then the allowed sources. Throws
    // DependencyNotResolvedException when it is nowhere.
    AnyRef ResolveDependency(Component& component, TypeId type);

    GameObject* InjectingObject() const { return _injectingObject; }
    DependencySource Sources() const { return _sources; }

private:
    // What the per-pass cache answered for one parameter of a component type's Construct
    // operations. A pass injects many components of a few types, so each type asks the cache once
    // per parameter instead of each component doing so.
    struct PlannedArgument {
        bool found = false;
        ResolvedArg argument;  // found: the cache's answer, already cast to the parameter's type
        uint64_t missedAt = 0; // not found: the cache version it missed at; 0 for never asked
    };
    // Where a component type's planned arguments start in _planned: one per parameter, over its
    // Construct operations in order.
    struct TypePlan {
        TypeId type = nullptr;
        std::size_t first = 0;
    };

    void Inject(Component& component);
    // Everything but the cache: `sources`, and what they find kept for the rest of the pass.
    AnyRef Search(Component& component, TypeId type, DependencySource sources);
    std::size_t PlanFor(TypeId type);
    ResolvedArg Argument(Component& component, TypeId type, std::size_t planned);
    void ForgetPass();

    GameObject* _injectingObject = nullptr;
    DependencySource _sources = DependencySources::All;
    bool _useBakedData = false;
    TypedCache _cache;
    std::vector<AffectedComponent> _affected;
    // Grown to the longest Construct seen and kept, so that a warm pass allocates nothing.
    std::vector<ResolvedArg> _arguments;
    std::vector<TypePlan> _plans;
    std::vector<PlannedArgument> _planned;
    // The plan last found for each hash of a type, so that finding it rarely scans _plans.
    static constexpr std::size_t kPlanSlots = 64;
    std::array<TypePlan, kPlanSlots> _planSlots{};
};

} // namespace rl
