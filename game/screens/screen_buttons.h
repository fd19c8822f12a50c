#pragma once
// Buttons that open or close a screen when clicked, while enabled. Each needs a Button on its object.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <vector>

namespace rl {

class GameScreen;

// The base of both: follows the click of the Button on its object while enabled.
class ScreenButton : public Component {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<ScreenButton>& t) {
        t.Base<Component>().CheckLoaded(&ScreenButton::CheckLoaded);
    }

protected:
    virtual void OnClick() = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _subscription = 0;
};

class OpenScreenButton final : public ScreenButton {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_gameScreen)
            problems.push_back({"/_gameScreen", "expected the screen the button opens, found none"});
    }

    static void Reflect(TypeBuilder<OpenScreenButton>& t) {
        t.Base<ScreenButton>()
            .Field("_gameScreen", &OpenScreenButton::_gameScreen)
            .CheckLoaded(&OpenScreenButton::CheckLoaded);
    }

protected:
    void OnClick() override;

private:
    Ref<GameScreen> _gameScreen;
};

// Closes the nearest screen on its own object or above it.
class CloseScreenButton final : public ScreenButton {
public:
    static void Reflect(TypeBuilder<CloseScreenButton>& t) { t.Base<ScreenButton>(); }

protected:
    void OnClick() override;
};

} // namespace rl
