/*
 * Registers the collected-pieces model by name, with a constructor that takes no arguments.
 */
#include "game/construction/register_construction_types.h"

#include "engine/core/type_builder.h"
#include "game/construction/construction_collection_model.h"

namespace rl {

void RegisterConstructionTypes() {
    DefineType<ConstructionCollectionModel>("ConstructionCollectionModel").Constructor<>();
}

} // namespace rl
