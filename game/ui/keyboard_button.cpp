/*
 * Polls the world's input system once per Update and turns a pressed key into a click on the
 * Button of the same object.
 */
#include "game/ui/keyboard_button.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/screens/required_neighbour.h"
#include "platform/input.h"

namespace rl {

void KeyboardButton::Reflect(TypeBuilder<KeyboardButton>& t) {
    t.Base<Component>().Field("_space", &KeyboardButton::_space).CheckLoaded(&KeyboardButton::CheckLoaded);
}

void KeyboardButton::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::Button>(*this, "a Button", problems);
}

void KeyboardButton::Update() {
    const IInput* input = GetWorld().FindSystem<IInput>();
    // A world without an input system is allowed: the keys then do nothing.
    if (!input) return;
    const InputState& state = input->State();
    // Enter and Space pressed in the same frame give one click, not two.
    if (!state.KeyPressed(Key::Enter) && !(_space && state.KeyPressed(Key::Space))) return;
    if (auto* button = GetComponent<ui::Button>()) button->Click();
}

} // namespace rl
