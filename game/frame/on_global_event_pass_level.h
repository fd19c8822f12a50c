#pragma once
// Reactor: the level being played counts as passed each time its global event is raised.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/frame/global_event_listener.h"
#include "game/levels/level_progress.h"

namespace rl {

class OnGlobalEvent_PassLevel final : public GlobalEventListener {
public:
    void Construct(Ref<ILevelProgress> levelProgress) { _levelProgress = levelProgress; }

    void OnEvent() override { _levelProgress->OnPassed(); }

    static void Reflect(TypeBuilder<OnGlobalEvent_PassLevel>& t) {
        t.Base<GlobalEventListener>().Construct(&OnGlobalEvent_PassLevel::Construct);
    }

private:
    Ref<ILevelProgress> _levelProgress;
};

} // namespace rl
