/*
 * Turns clicks of a neighbouring Button into opening or closing a screen: enabling subscribes,
 * disabling unsubscribes, and a click in between reaches the subclass's OnClick.
 */
#include "game/screens/screen_buttons.h"

#include "engine/ui/button.h"
#include "game/screens/game_screen.h"
#include "game/screens/required_neighbour.h"

namespace rl {

void ScreenButton::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!GetComponent<ui::Button>())
        problems.push_back({"", "expected a Button on the same object, found none"});
}

void ScreenButton::OnEnable() {
    // The callback captures this, so it must not outlive the object; the id is kept for OnDisable
    // to end it.
    if (auto* button = GetComponent<ui::Button>())
        _subscription = button->Clicked().Subscribe([this] { OnClick(); });
}

void ScreenButton::OnDisable() {
    if (auto* button = GetComponent<ui::Button>()) button->Clicked().Unsubscribe(_subscription);
    _subscription = 0;
}

void OpenScreenButton::OnClick() {
    _gameScreen->Open();
}

void CloseScreenButton::OnClick() {
    if (auto* screen = GetGameObject().GetComponentInParent<GameScreen>(true)) screen->Close();
}

} // namespace rl
