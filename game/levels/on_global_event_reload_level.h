#pragma once
// Reactor: the game scene loads again (the next level, or the same one after a loss) each time its
// global event is raised.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/global_event_listener.h"
#include "game/levels/level_loader.h"

namespace rl {

class OnGlobalEvent_ReloadLevel final : public GlobalEventListener {
public:
    void Construct(Ref<LevelLoader> levelLoader) { _levelLoader = levelLoader; }

    void OnEvent() override { _levelLoader->Reload(); }

    static void Reflect(TypeBuilder<OnGlobalEvent_ReloadLevel>& t) {
        t.Base<GlobalEventListener>().Construct(&OnGlobalEvent_ReloadLevel::Construct);
    }

private:
    Ref<LevelLoader> _levelLoader;
};

} // namespace rl
