#pragma once
// The start screen's full-screen tap surface: a tap on it starts the race.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/levels/level_loader.h"

namespace rl {

class LevelActivationSurface final : public Component {
public:
    void Construct(Ref<LevelLoader> levelLoader) { _levelLoader = levelLoader; }
    void OnClicked() { _levelLoader->Activate(); }

    static void Reflect(TypeBuilder<LevelActivationSurface>& t) {
        t.Base<Component>().Construct(&LevelActivationSurface::Construct);
    }

private:
    Ref<LevelLoader> _levelLoader;
};

} // namespace rl
