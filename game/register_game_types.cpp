#include "game/register_game_types.h"

#include "engine/scene/register_engine_types.h"
#include "game/frame/register_frame_types.h"
#include "game/frame/startup/register_startup_types.h"
#include "game/levels/register_level_types.h"

namespace rl {

void RegisterGameTypes() {
    RegisterEngineTypes();
    RegisterFrameTypes();
    RegisterLevelTypes();
    RegisterStartupTypes();
}

} // namespace rl
