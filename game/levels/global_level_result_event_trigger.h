#pragma once
// Turns the finishes of the level's tracks into the game's result events: the player's own track
// finishing, and the race being decided. The first finish of any slot wins the race (the loader's
// WinnerIndex), so the victory event is raised once per attempt, at that finish.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/global_event.h"

#include <vector>

namespace rl {

class LevelLoader;

class GlobalLevelResultEventTrigger final : public Component {
public:
    void Construct(Ref<LevelLoader> levelLoader) { _levelLoader = levelLoader; }

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<GlobalLevelResultEventTrigger>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCarFinished(LevelLoader& loader, int slot);

    Ref<GlobalEvent> _victoryEvent;
    Ref<GlobalEvent> _playerFinishEvent;
    int _playerIndex = 0;

    Ref<LevelLoader> _levelLoader;
    Ref<LevelLoader> _subscribedTo;
};

} // namespace rl
