/*
 * Looks up the scene name for the build index and loads it.
 */
#include "game/frame/startup/on_start_load_scene.h"

#include "engine/scene/world.h"

namespace rl {

void OnStart_LoadScene::Start() {
    GetWorld().LoadScene(GetWorld().SceneNameAt(_index));
}

} // namespace rl
