/*
 * Makes the inner container on first use; its callback reaches the derived class's
 * ComposeDependencies through the captured pointer.
 */
#include "game/frame/dependency_container_base.h"

namespace rl {

ConfigurableDependencyContainer& DependencyContainerBase::Inner() {
    if (!_inner)
        _inner = std::make_unique<ConfigurableDependencyContainer>(
            [this](ContainerBuilder& builder) { ComposeDependencies(builder); });
    return *_inner;
}

} // namespace rl
