#include "game/frame/startup/game_scenes.h"

#include "engine/assets/content.h"
#include "engine/assets/template_loading.h"
#include "engine/scene/world.h"

namespace rl {

void RegisterGameScenes(World& world) {
    Content& content = world.GetContent();
    world.RegisterPreparedScene(kStartupScene, PrepareSceneFile(content, "scenes/startup.json"));
    world.RegisterPreparedScene(kGameScene, PrepareSceneFile(content, "scenes/game.json"));
}

} // namespace rl
