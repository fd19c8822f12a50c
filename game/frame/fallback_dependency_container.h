#pragma once
// Finds engine objects by searching the loaded scenes (components on active objects) and the
// world's assets, and remembers what it found. Interfaces and plain types are never found.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/dependency_container.h"
#include "game/frame/typed_cache.h"

namespace rl {

class FallbackDependencyContainer final : public Component, public IDependencyContainer {
public:
    bool TryResolve(TypeId type, AnyRef& dependency) override;
    bool CanBeResolvedSafe(TypeId type) override;
    // Adds nothing: it holds no registrations of its own.
    void GetAllRegisteredObjects(ObjectSet& objects) override;

    static void Reflect(TypeBuilder<FallbackDependencyContainer>& t) {
        t.Base<Component>().Implements<IDependencyContainer>();
    }

private:
    bool Search(TypeId type, AnyRef& found) const;

    TypedCache _cache;
};

} // namespace rl
