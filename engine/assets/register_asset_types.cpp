/*
 * Defines the engine's designer-data types and hands World the function that builds a Content for
 * a given world and root folder. RegisterAssetTypes opens no folder itself; OpenContent runs when
 * World calls it.
 */
#include "engine/assets/register_asset_types.h"

#include "engine/assets/content.h"
#include "engine/assets/import/imported_assets.h"
#include "engine/assets/project_settings.h"
#include "engine/assets/template.h"
#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/gradient.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/scene/world.h"

#include <memory>

namespace rl {
namespace {

std::shared_ptr<Content> OpenContent(World& world, const std::filesystem::path& root) {
    auto content = std::make_shared<Content>(world, root);
    // A setting that fails is logged and does not stop the opening: the content is returned
    // whatever errors come back.
    for (const ContentError& error : ApplyProjectSettings(*content, world.Time()))
        log::Error(nullptr, "{} (the engine's default is used)", error.ToString());
    return content;
}

} // namespace

void RegisterAssetTypes() {
    DefineValueType<Color>("Color");
    DefineValueType<Curve>("Curve");
    DefineValueType<Gradient>("Gradient");
    DefineType<Template>("Template");
    RegisterImportedAssetTypes();
    DefineType<ProjectSettings>("ProjectSettings");
    World::SetContentOpener(&OpenContent);
}

} // namespace rl
