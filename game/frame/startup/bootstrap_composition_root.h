#pragma once
// The start-up scene's composition: the plain services that live for the whole run, across every
// reload of the game scene. It sits below the start-up scene's root container, which survives
// scene loads. Each service is registered here as its part of the game lands; until then the root
// offers the start-up scene's components and assets through its other containers.

#include "engine/scene/world.h"
#include "game/ads/local_rewarded_ads.h"
#include "game/economy/prefs_currency_storage.h"
#include "game/frame/dependency_container_base.h"
#include "game/levels/global_checkpoint_manager.h"

namespace rl {

class BootstrapCompositionRoot final : public DependencyContainerBase {
public:
    static void Reflect(TypeBuilder<BootstrapCompositionRoot>& t) { t.Base<DependencyContainerBase>(); }

protected:
    void ComposeDependencies(ContainerBuilder& builder) override {
        builder.Register<GlobalCheckpointManager>().Register<LocalRewardedAds>().Register(
            std::make_unique<PrefsCurrencyStorage>(GetWorld().KeyValues()));
    }
};

} // namespace rl
