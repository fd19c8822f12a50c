/*
 * Gives the economy's interfaces and classes their names in the type registry; the interfaces are
 * defined ahead of the classes whose Reflect declares that they implement them.
 */
#include "game/economy/register_economy_types.h"

#include "engine/core/type_builder.h"
#include "game/economy/level_completed_reward.h"
#include "game/economy/prefs_currency_storage.h"
#include "game/economy/session_currency_storage.h"

namespace rl {

void RegisterEconomyTypes() {
    DefineInterface<ICurrencyStorage>("ICurrencyStorage");
    DefineInterface<ISessionCurrencyStorage>("ISessionCurrencyStorage");
    DefineType<PrefsCurrencyStorage>("PrefsCurrencyStorage");
    DefineType<SessionCurrencyStorage>("SessionCurrencyStorage");
    DefineType<LevelCompletedReward>("LevelCompletedReward");
}

} // namespace rl
