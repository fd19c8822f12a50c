#pragma once
// The construction placement's model container (the skins' is CarsDataContainer, in game/store),
// and the registration of every persistence component and enumeration with the type registry.

#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"
#include "game/persistence/model_codec_of.h"
#include "game/persistence/model_container.h"

#include <string>

namespace rl {

// Registers a described model type: its container interface and component
// ("IModelContainer<ClassName>", "PersistentModelContainer<ClassName>") and its file codec, so that
// the container works for it with every serializer.
template <DescribedModel T>
void DefineModel() {
    const std::string className(ModelDescription<T>::ClassName);
    DefineInterface<IModelContainer<T>>("IModelContainer<" + className + ">");
    DefineType<PersistentModelContainer<T>>("PersistentModelContainer<" + className + ">");
    RegisterModelCodec(ModelCodecOf<T>());
}

class ConstructionPlacementPersistentContainer final
    : public PersistentModelContainer<ConstructionPlacementModel> {
public:
    static void Reflect(TypeBuilder<ConstructionPlacementPersistentContainer>& t) {
        t.Base<PersistentModelContainer<ConstructionPlacementModel>>();
    }
};

void RegisterModelContainerTypes();

} // namespace rl
