#pragma once
// Tweens of UI elements on the tween library (engine/tween): an image's fill, a graphic's colour
// and its alpha alone, a canvas group's alpha, an element's anchored position. Each runs in the
// world's tween system like any other, with its settings chained on the Tween it gives (screens
// that move while the game is frozen: SetRealTime), and dies with its component, so with its
// element, without a call into it. Start values are read as the tween starts; fills and alphas
// are kept to 0..1 as they are set (an overshooting ease stops at the ends).

#include "engine/core/color.h"
#include "engine/tween/tween.h"

#include <glm/vec2.hpp>

namespace rl::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

Tween FillAmountTo(Image& image, float amount, double duration);
// Every channel, alpha too.
Tween ColorTo(Graphic& graphic, Color color, double duration);
// The colour's alpha only.
Tween FadeTo(Graphic& graphic, float alpha, double duration);
Tween FadeTo(CanvasGroup& group, float alpha, double duration);
Tween AnchoredPositionTo(RectTransform& rect, glm::vec2 position, double duration);

} // namespace rl::ui
