#include "tests/support/startup_types.h"

#include "engine/register_engine_types.h"
#include "game/register_game_types.h"

namespace rl::test {
namespace {

std::size_t g_startupTypeCount = 0;

} // namespace

void RegisterStartupTypes() {
    RegisterEngineTypes();
    RegisterGameTypes();
    g_startupTypeCount = RegisteredTypes().size();
}

std::span<TypeInfo* const> StartupTypes() {
    // The registry only grows, so the program's types stay its first ones.
    return std::span(RegisteredTypes()).first(g_startupTypeCount);
}

} // namespace rl::test
