#pragma once
// The checkpoints of the attempt: those of track 0 (the other tracks' checkpoints still play their
// decorations and give the loader their positions). When the loader has built the level it numbers
// them in hierarchy order and, for a revival, marks 0 .. the dump's checkpoint as forced-achieved.
//
// Once the attempt is decided (GameEvents::LossDecided at the fatal touch, even while a delayed
// loss is under way, or the loss itself) no checkpoint counts any more, so a revival never starts
// past the fatal touch.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/levels/checkpoint_trigger.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/level_loader.h"

#include <set>
#include <vector>

namespace rl {

class LevelCheckpointManager final : public Component {
public:
    void Construct(Ref<LevelLoader> levelLoader, Ref<GlobalCheckpointManager> globalCheckpointManager) {
        _levelLoader = levelLoader;
        _globalCheckpointManager = globalCheckpointManager;
    }

    // The largest index among the achieved checkpoints; -1 and false when none is.
    bool TryGetMaxAchievedCheckpointIndex(int& maxCheckpointIndex) const;
    const std::vector<Ref<CheckpointTrigger>>& Triggers() const { return _triggers; }

    void OnAttemptDecided() { _decided = true; }

    static void Reflect(TypeBuilder<LevelCheckpointManager>& t) {
        t.Base<Component>().Construct(&LevelCheckpointManager::Construct);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLoaded();
    void OnAchieved(CheckpointTrigger& trigger, const AchievementArgs& args);

    Ref<LevelLoader> _levelLoader;
    Ref<GlobalCheckpointManager> _globalCheckpointManager;
    std::vector<Ref<CheckpointTrigger>> _triggers;
    std::set<int> _achieved;
    bool _subscribed = false;
    bool _decided = false;
};

} // namespace rl
