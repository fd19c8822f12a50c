#pragma once
// The level's result as a banner on a screen the game flow opens (a StateScreen of the victory or
// the lose state), and the buttons that go on from it.
//
// ResultBanner, on the screen's object, is told of its opening: a won level's banner pays the level
// reward then (once per won level, as the victory state is entered once); a lost level's banner
// shows its revive button only when the attempt reached a checkpoint.
//
//     {"type": "ResultBanner", "fields": {"_result": "Lost", "_reviveButton": {"ref": "revive"}}}
//
// ResultButton, beside a Button: Next loads the game scene again, which plays the level index the
// pass moved on to; Retry takes the attempt's money back and plays the level again from its start;
// Revive shows the rewarded ad and, once earned, plays it again from the last checkpoint. Next and
// Retry act once: the scene is on its way out after them.
//
//     {"type": "ResultButton", "fields": {"_action": "Retry"}}

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/economy/level_completed_reward.h"
#include "game/levels/level_loader.h"
#include "game/levels/revival_offer.h"
#include "game/screens/game_screen.h" // the buttons' registrations name it
#include "game/screens/i_game_screen.h"
#include "game/screens/screen_buttons.h"

#include <cstdint>
#include <vector>

namespace rl {

enum class LevelResult : uint8_t { Won, Lost };

class ResultBanner final : public Component, public IScreenListener {
public:
    void Construct(Ref<LevelCompletedReward> reward, Ref<RevivalOffer> revivalOffer) {
        _reward = reward;
        _revivalOffer = revivalOffer;
    }

    bool ShouldBeAwaited() const override { return false; }
    void OnUpdate(IGameScreen&, float) override {}
    void OnOpened(IGameScreen& screen) override;
    void OnClosed(IGameScreen&) override {}
    void OnClosedImmediately(IGameScreen&) override {}

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<ResultBanner>& t);

private:
    LevelResult _result = LevelResult::Won;
    Ref<GameObject> _reviveButton;

    Ref<LevelCompletedReward> _reward;
    Ref<RevivalOffer> _revivalOffer;
};

enum class ResultAction : uint8_t { Next, Retry, Revive };

class ResultButton final : public ScreenButton {
public:
    void Construct(Ref<LevelLoader> levelLoader, Ref<RevivalOffer> revivalOffer) {
        _levelLoader = levelLoader;
        _revivalOffer = revivalOffer;
    }

    static void Reflect(TypeBuilder<ResultButton>& t);

protected:
    void OnClick() override;

private:
    ResultAction _action = ResultAction::Next;

    Ref<LevelLoader> _levelLoader;
    Ref<RevivalOffer> _revivalOffer;
    bool _used = false;
};

} // namespace rl
