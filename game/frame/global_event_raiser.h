#pragma once
// Raises a designer-chosen global event when its Raise operation is called (wired to a button or
// another event), followed by an optional reload event.
//
// Nothing is raised without a level index provider, nor while the stored index is 1, that is
// right after the first level has been passed.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/global_event.h"
#include "game/levels/level_progress.h"

namespace rl {

class GlobalEventRaiser final : public Component {
public:
    void Construct(Ref<INextLevelIndexProvider> nextLevelIndexProvider) {
        _nextLevelIndexProvider = nextLevelIndexProvider;
    }

    // Throws InvalidOperationError naming the component when _globalEvent is not set.
    void Raise();

    void SetGlobalEvent(Ref<GlobalEvent> globalEvent) { _globalEvent = globalEvent; }
    void SetReloadEvent(Ref<GlobalEvent> reloadEvent) { _reloadEvent = reloadEvent; }

    static void Reflect(TypeBuilder<GlobalEventRaiser>& t) {
        t.Base<Component>()
            .Construct(&GlobalEventRaiser::Construct)
            .Field("_globalEvent", &GlobalEventRaiser::_globalEvent)
            .Field("_reloadEvent", &GlobalEventRaiser::_reloadEvent)
            .Method("Raise", &GlobalEventRaiser::Raise);
    }

private:
    static constexpr int kSkippedLevelIndex = 1;

    Ref<INextLevelIndexProvider> _nextLevelIndexProvider;
    Ref<GlobalEvent> _globalEvent;
    Ref<GlobalEvent> _reloadEvent;
};

} // namespace rl
