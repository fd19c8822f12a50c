/*
 * Calls each module's registration in a fixed order, scene types first and UI types last; nothing
 * is caught here, so a throw from one leaves those after it unregistered.
 */
#include "engine/register_engine_types.h"

#include "engine/assets/register_asset_types.h"
#include "engine/audio/register_audio_types.h"
#include "engine/camera/register_camera_types.h"
#include "engine/particles/register_particle_types.h"
#include "engine/physics/register_physics_types.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/register_scene_types.h"
#include "engine/ui/register_ui_types.h"
#include "engine/video/video_file.h"

namespace rl {

void RegisterEngineTypes() {
    RegisterSceneTypes();
    RegisterAssetTypes();
    RegisterCameraTypes();
    RegisterParticleTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterVideoFiles();
    ui::RegisterUiTypes();
}

} // namespace rl
