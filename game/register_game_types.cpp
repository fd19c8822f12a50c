/*
 * Runs the type registration of each game area in one fixed sequence, so a new area needs its
 * include and its call added here.
 */
#include "game/register_game_types.h"

#include "game/ads/register_ads_types.h"
#include "game/automaton/register_automaton_types.h"
#include "game/construction/register_construction_types.h"
#include "game/economy/register_economy_types.h"
#include "game/frame/entities/register_entity_types.h"
#include "game/frame/register_frame_types.h"
#include "game/frame/startup/register_startup_types.h"
#include "game/interaction/register_interaction_types.h"
#include "game/levels/register_level_types.h"
#include "game/persistence/model_container_types.h"
#include "game/screens/register_screen_types.h"
#include "game/store/register_store_types.h"
#include "game/ui/register_game_ui_types.h"
#include "game/vehicles/register_driving_types.h"
#include "game/vehicles/register_vehicle_types.h"

namespace rl {

// Meant for a single call: the persistence step refuses a model type that is already registered.
// An exception from one step leaves the later areas unregistered.
void RegisterGameTypes() {
    RegisterFrameTypes();
    RegisterEntityTypes();
    RegisterAutomatonTypes();
    RegisterScreenTypes();
    RegisterEconomyTypes();
    RegisterAdsTypes();
    RegisterConstructionTypes();
    RegisterLevelTypes();
    // Registers the CarsData model ahead of the store types, as its container class belongs to
    // game/store.
    RegisterModelContainerTypes();
    RegisterVehicleTypes();
    RegisterStoreTypes();
    RegisterDrivingTypes();
    RegisterInteractionTypes();
    RegisterStartupTypes();
    RegisterGameUiTypes();
}

} // namespace rl
