/*
 * Registers engine types, then game types, on the first call; a static flag turns later calls
 * away.
 */
#include "bench/support/bench_types.h"

#include "engine/register_engine_types.h"
#include "game/register_game_types.h"

namespace rl::bench {

void EnsureGameTypesRegistered() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterEngineTypes();
    RegisterGameTypes();
}

} // namespace rl::bench
