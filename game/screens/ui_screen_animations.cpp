/*
 * Supplies the alpha animations with their element and slides a RectTransform between anchored
 * positions. When the slide's states are fractions, CreateTweener measures the rectangle and
 * scales them, and OnBeforeTween measures again and replaces the tweener's targets if the size
 * differs. Both go through _rectSize, which holds the size the current targets were computed from.
 */
#include "game/screens/ui_screen_animations.h"

#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/screens/required_neighbour.h"

namespace rl {

void ScreenCanvasGroupAlphaAnimation::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::CanvasGroup>(*this, "a CanvasGroup", problems);
}

void ScreenGraphicAlphaAnimation::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::Graphic>(*this, "a graphic (a UiImage, a text)", problems);
}

void ScreenAnchoredPositionAnimation::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::RectTransform>(*this, "a RectTransform", problems);
}

std::unique_ptr<ITransparentElement> ScreenCanvasGroupAlphaAnimation::CreateTransparentElement() {
    return std::make_unique<CanvasGroupTransparentElement>(GetComponent<ui::CanvasGroup>());
}

std::unique_ptr<ITransparentElement> ScreenGraphicAlphaAnimation::CreateTransparentElement() {
    return std::make_unique<GraphicTransparentElement>(GetComponent<ui::Graphic>());
}

std::unique_ptr<ScreenTweener<glm::vec3>>
ScreenAnchoredPositionAnimation::CreateTweener(std::optional<glm::vec3> openState,
                                               const glm::vec3& closedState) {
    auto* transform = GetComponent<ui::RectTransform>();
    glm::vec3 closed = closedState;
    if (_multiplyValuesByRectSize) {
        // Must precede Scaled, which multiplies by _rectSize: at 400 by 100, a closed state of (1,
        // 0, 0) becomes (400, 0, 0).
        _rectSize = RectSize();
        if (openState) openState = Scaled(*openState);
        closed = Scaled(closedState);
    }
    auto tweener = std::make_unique<AnchoredPositionScreenTweener>(transform, openState, closed);
    // Taken from the finished tweener, which has an open value even when none was given;
    // OnBeforeTween falls back on it.
    _initialOpenState = tweener->OpenData.State;
    return tweener;
}

void ScreenAnchoredPositionAnimation::OnBeforeTween(ScreenTweener<glm::vec3>& tweener) {
    if (!_multiplyValuesByRectSize) return;
    const glm::vec2 size = RectSize();
    if (size == _rectSize) return;
    _rectSize = size;
    const std::optional<glm::vec3> open = OpenState();
    // The fallback is already in the tweener's units, so it is not scaled again.
    tweener.SetStates(open ? Scaled(*open) : _initialOpenState, Scaled(ClosedState()));
}

glm::vec2 ScreenAnchoredPositionAnimation::RectSize() const {
    const auto* transform = GetComponent<ui::RectTransform>();
    // A zero size makes scaled states collapse to the origin.
    if (!transform) return glm::vec2(0.0f);
    if (auto* ui = GetWorld().FindSystem<ui::UiSystem>()) ui->LayoutNow(GetWorld());
    return transform->LocalRect().Size();
}

} // namespace rl
