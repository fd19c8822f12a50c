#pragma once
// The game scene's composition: plain services that live for one load of the game scene (one
// level attempt) and are made anew with the next. Its root is enabled after the start-up root, so
// global resolution asks it first. Each service is registered here as its part of the game lands.

#include "game/construction/construction_collection_model.h"
#include "game/frame/dependency_container_base.h"
#include "game/levels/finish_block.h"

namespace rl {

class CompositionRoot final : public DependencyContainerBase {
public:
    static void Reflect(TypeBuilder<CompositionRoot>& t) { t.Base<DependencyContainerBase>(); }

protected:
    void ComposeDependencies(ContainerBuilder& builder) override {
        builder.Register<FinishBlock>();
        builder.Register<ConstructionCollectionModel>();
    }
};

} // namespace rl
