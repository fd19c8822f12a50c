/*
 * Registers the skin storage interface by name, then the concrete types of the store, each under
 * its own class name.
 */
#include "game/store/register_store_types.h"

#include "game/store/cars_data_container.h"
#include "game/store/level_skin_claimer.h"
#include "game/store/skin_auto_equip.h"

namespace rl {

void RegisterStoreTypes() {
    DefineInterface<ICarSkinStorage>("ICarSkinStorage");
    DefineType<CarsDataContainer>("CarsDataContainer");
    DefineType<SkinAutoEquip>("SkinAutoEquip");
    DefineType<LevelSkinClaimer>("LevelSkinClaimer");
}

} // namespace rl
