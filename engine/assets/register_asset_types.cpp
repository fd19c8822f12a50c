#include "engine/assets/register_asset_types.h"

#include "engine/assets/import/imported_assets.h"
#include "engine/assets/template.h"
#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/type_builder.h"

namespace rl {

void RegisterAssetTypes() {
    DefineValueType<Color>("Color");
    DefineValueType<Curve>("Curve");
    DefineType<Template>("Template");
    RegisterImportedAssetTypes();
}

} // namespace rl
