/*
 * Defines the value types and then the scene's object types by name, with Object ahead of the
 * three that name it as base.
 */
#include "engine/scene/register_scene_types.h"

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rl {

void RegisterSceneTypes() {
    DefineValueType<bool>("bool");
    DefineValueType<int32_t>("int");
    // This name means 64 bits everywhere, whereas C++ long is 32 on some platforms.
    DefineValueType<int64_t>("long");
    DefineValueType<float>("float");
    DefineValueType<double>("double");
    DefineValueType<std::string>("string");

    DefineType<Object>("Object");
    DefineType<GameObject>("GameObject").Base<Object>();
    DefineType<Component>("Component").Base<Object>();
    DefineType<Asset>("Asset").Base<Object>();
}

} // namespace rl
