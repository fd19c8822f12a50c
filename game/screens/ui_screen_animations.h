#pragma once
// The screen animations of interface elements: the alpha of a canvas group or a graphic, and the
// anchored position.

#include "game/screens/screen_animations.h"

#include <glm/glm.hpp>

namespace rl {

// Fades the canvas group on its object (required).
class ScreenCanvasGroupAlphaAnimation final : public ScreenAlphaAnimation {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<ScreenCanvasGroupAlphaAnimation>& t) {
        t.Base<ScreenAlphaAnimation>().CheckLoaded(&ScreenCanvasGroupAlphaAnimation::CheckLoaded);
    }

protected:
    std::unique_ptr<ITransparentElement> CreateTransparentElement() override;
};

// Fades the graphic on its object (required), keeping its colour.
class ScreenGraphicAlphaAnimation final : public ScreenAlphaAnimation {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<ScreenGraphicAlphaAnimation>& t) {
        t.Base<ScreenAlphaAnimation>().CheckLoaded(&ScreenGraphicAlphaAnimation::CheckLoaded);
    }

protected:
    std::unique_ptr<ITransparentElement> CreateTransparentElement() override;
};

// Slides its element. With _multiplyValuesByRectSize the x and y of the states are fractions of the
// element's own width and height ((1, 0, 0) closed: one width to the right), taken from the layout
// as it is when the states are used, so a new window size moves the targets with the element.
class ScreenAnchoredPositionAnimation final : public ScreenAnimation<glm::vec3, glm::vec3> {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<ScreenAnchoredPositionAnimation>& t) {
        t.Base<ScreenAnimation<glm::vec3, glm::vec3>>()
            .Field("_multiplyValuesByRectSize", &ScreenAnchoredPositionAnimation::_multiplyValuesByRectSize)
            .CheckLoaded(&ScreenAnchoredPositionAnimation::CheckLoaded);
    }

protected:
    std::unique_ptr<ScreenTweener<glm::vec3>> CreateTweener(std::optional<glm::vec3> openState,
                                                            const glm::vec3& closedState) override;
    void OnBeforeTween(ScreenTweener<glm::vec3>& tweener) override;

private:
    // As laid out now: an open or close comes at any moment, and a new window size is not laid out
    // before the frame's drawing unless something asks.
    glm::vec2 RectSize() const;
    glm::vec3 Scaled(const glm::vec3& state) const {
        return {state.x * _rectSize.x, state.y * _rectSize.y, 0.0f};
    }

    bool _multiplyValuesByRectSize = false;
    glm::vec2 _rectSize{0.0f};
    glm::vec3 _initialOpenState{0.0f}; // the open state when none is given
};

} // namespace rl
