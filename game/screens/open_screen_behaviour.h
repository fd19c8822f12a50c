#pragma once
// The base of behaviours that run each frame while their screen is open (a counter, a spinning
// icon): they never keep a closing screen visible and react to nothing else.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/screens/i_game_screen.h"

namespace rl {

class OpenScreenBehaviour : public Component, public IScreenListener {
public:
    bool ShouldBeAwaited() const final { return false; }
    void OnUpdate(IGameScreen& gameScreen, float deltaTime) final {
        if (gameScreen.IsOpened()) OnUpdate(deltaTime);
    }
    void OnOpened(IGameScreen&) final {}
    void OnClosed(IGameScreen&) final {}
    void OnClosedImmediately(IGameScreen&) final {}

    static void Reflect(TypeBuilder<OpenScreenBehaviour>& t) {
        t.Base<Component>().Implements<IScreenListener>();
    }

protected:
    // Real frame time, as the screen's.
    virtual void OnUpdate(float deltaTime) = 0;
};

} // namespace rl
