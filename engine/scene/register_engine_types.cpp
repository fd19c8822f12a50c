/*
 * Gives the engine's value and object types their registered names, bases first, then has the
 * asset and render modules add theirs.
 */
#include "engine/scene/register_engine_types.h"

#include "engine/assets/asset.h"
#include "engine/assets/register_asset_types.h"
#include "engine/core/type_builder.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/project_settings.h"

namespace rl {

void RegisterEngineTypes() {
    DefineValueType<bool>("bool");
    DefineValueType<int32_t>("int");
    DefineValueType<int64_t>("long");
    DefineValueType<float>("float");
    DefineValueType<double>("double");
    DefineValueType<std::string>("string");

    DefineType<Object>("Object");
    DefineType<GameObject>("GameObject").Base<Object>();
    DefineType<Component>("Component").Base<Object>();
    DefineType<Asset>("Asset").Base<Object>();
    // Declared without a base, so unlike Asset above it is not registered as an Object.
    DefineType<ProjectSettings>("ProjectSettings");
    // These come last because module types may build on the ones defined above.
    RegisterAssetTypes();
    RegisterRenderTypes();
}

} // namespace rl
