/*
 * Defines the start-up components and both composition roots, each under its class name. Their
 * Reflect functions name Component or DependencyContainerBase as the base, and neither is defined
 * here, so those registrations have to come earlier.
 */
#include "game/frame/startup/register_startup_types.h"

#include "game/frame/startup/att_checker.h"
#include "game/frame/startup/att_window.h"
#include "game/frame/startup/bootstrap_async_scene_loader.h"
#include "game/frame/startup/bootstrap_composition_root.h"
#include "game/frame/startup/composition_root.h"
#include "game/frame/startup/on_start_load_scene.h"

namespace rl {

void RegisterStartupTypes() {
    DefineType<BootstrapCompositionRoot>("BootstrapCompositionRoot");
    DefineType<CompositionRoot>("CompositionRoot");
    DefineType<Bootstrap_AsyncSceneLoader>("Bootstrap_AsyncSceneLoader");
    DefineType<ATT_Checker>("ATT_Checker");
    DefineType<ATT_Window>("ATT_Window");
    DefineType<OnStart_LoadScene>("OnStart_LoadScene");
}

} // namespace rl
