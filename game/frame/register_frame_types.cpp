/*
 * Enters the dependency framework's enum, interfaces and types in the registry, then calls the
 * event and validation registrations, so one call covers all three groups. Interfaces come before
 * the types that implement them, and DependencyContainerBase before ListDependencyContainer, which
 * names it as its base.
 */
#include "game/frame/register_frame_types.h"

#include "game/frame/children_dependency_container.h"
#include "game/frame/dependency_container_base.h"
#include "game/frame/di_settings.h"
#include "game/frame/fallback_dependency_container.h"
#include "game/frame/ignore_by_container.h"
#include "game/frame/list_dependency_container.h"
#include "game/frame/register_event_types.h"
#include "game/frame/register_validation_types.h"
#include "game/frame/resolver.h"
#include "game/frame/root_dependency_container.h"

namespace rl {

void RegisterFrameTypes() {
    // Each source is a separate bit, so sources can be combined: All is 2 + 4 + 8 + 16 = 30.
    DefineEnum<DependencySource>(
        "DependencySource",
        {{"None", 0}, {"Local", 2}, {"Children", 4}, {"Parent", 8}, {"Global", 16}, {"All", 30}});
    DefineInterface<IDependencyContainer>("IDependencyContainer");
    DefineInterface<IIgnoreByContainer>("IIgnoreByContainer");
    DefineInterface<IInitializable>("IInitializable");

    DefineType<DependencyContainerBase>("DependencyContainerBase");
    DefineType<ChildrenDependencyContainer>("ChildrenDependencyContainer");
    DefineType<ListDependencyContainer>("ListDependencyContainer");
    DefineType<FallbackDependencyContainer>("FallbackDependencyContainer");
    DefineType<RootDependencyContainer>("RootDependencyContainer");
    // The base and interface are given here at the call, whereas Resolver, for one, names its own
    // in Reflect.
    DefineType<IgnoreByContainer>("IgnoreByContainer").Base<Component>().Implements<IIgnoreByContainer>();
    DefineType<Resolver>("Resolver");
    DefineType<DiSettings>("DiSettings");

    RegisterEventTypes();
    RegisterValidationTypes();
}

} // namespace rl
