#include "engine/register_engine_types.h"

#include "engine/assets/register_asset_types.h"
#include "engine/audio/register_audio_types.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/register_scene_types.h"

namespace rl {

void RegisterEngineTypes() {
    RegisterSceneTypes();
    RegisterAssetTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
}

} // namespace rl
