#pragma once
// The point spawned objects measure their distance from (the player's vehicle, in a level), so
// that what has been left far behind can go.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rl {

class SpawnAnchor final : public Component {
public:
    glm::vec3 Position() const { return GetGameObject().Position(); }

    static void Reflect(TypeBuilder<SpawnAnchor>& t) { t.Base<Component>(); }
};

} // namespace rl
