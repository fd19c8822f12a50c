#include "bench/support/bench_types.h"

#include "game/register_game_types.h"

namespace rl::bench {

void EnsureGameTypesRegistered() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterGameTypes();
}

} // namespace rl::bench
