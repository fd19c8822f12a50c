#pragma once
// The start screen's full-screen tap surface: a click of the Button on its object (a transparent
// image over the whole screen), or OnClicked, starts the race.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/levels/level_loader.h"
#include "game/screens/game_screen.h" // the buttons' registrations name it
#include "game/screens/screen_buttons.h"

namespace rl {

class LevelActivationSurface final : public ScreenButton {
public:
    void Construct(Ref<LevelLoader> levelLoader) { _levelLoader = levelLoader; }
    void OnClicked() { _levelLoader->Activate(); }

    static void Reflect(TypeBuilder<LevelActivationSurface>& t) {
        t.Base<ScreenButton>().Construct(&LevelActivationSurface::Construct);
    }

protected:
    void OnClick() override { OnClicked(); }

private:
    Ref<LevelLoader> _levelLoader;
};

} // namespace rl
