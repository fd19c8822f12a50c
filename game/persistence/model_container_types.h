#pragma once
// The game's two persistent model containers, and the registration of every persistence component
// and enumeration with the type registry.

#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"
#include "game/persistence/model_container.h"

namespace rl {

class CarsDataContainer final : public PersistentModelContainer<CarsData> {
public:
    static void Reflect(TypeBuilder<CarsDataContainer>& t) { t.Base<PersistentModelContainer<CarsData>>(); }
};

class ConstructionPlacementPersistentContainer final : public PersistentModelContainer<ConstructionPlacementModel> {
public:
    static void Reflect(TypeBuilder<ConstructionPlacementPersistentContainer>& t) {
        t.Base<PersistentModelContainer<ConstructionPlacementModel>>();
    }
};

void RegisterModelContainerTypes();

} // namespace rl
