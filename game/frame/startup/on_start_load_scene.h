#pragma once
// Loads the scene with build index _index when it starts, replacing the current one: the plain
// scene switch for designers (no loading screen).

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class OnStart_LoadScene final : public Component {
public:
    static void Reflect(TypeBuilder<OnStart_LoadScene>& t) {
        t.Base<Component>().Field("_index", &OnStart_LoadScene::_index);
    }

protected:
    void Start() override;

private:
    int _index = 0;
};

} // namespace rl
