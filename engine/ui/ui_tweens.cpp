/*
 * Runs tweens of UI elements by giving the tween system a pair of functions per property: a
 * capture that stores the component's current value as the start, and an apply that mixes start
 * and end and writes the result through the component's setter. The public functions pack the end
 * value and start the tween in the component's own world. Scalars and vectors have separate slots
 * in the record, so the end value, the capture and the apply of one property must use the same
 * slot.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/scene/component.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace rl::ui {
namespace {

template <class T>
T& TargetOf(const TweenRecord& tween) {
    // The cast is unchecked: the record's target must be a T. The typed parameters of the public
    // functions ensure this by pairing each component type with its operations.
    return static_cast<T&>(*tween.target);
}

bool CaptureFill(TweenRecord& tween) {
    tween.from.scalar = TargetOf<Image>(tween).FillAmount();
    return true;
}
void ApplyFill(TweenRecord& tween, float amount, double) {
    TargetOf<Image>(tween).SetFillAmount(MixScalar(tween, amount));
}

bool CaptureColor(TweenRecord& tween) {
    tween.from.vector = ColorVector(TargetOf<Graphic>(tween).GetColor());
    return true;
}
void ApplyColor(TweenRecord& tween, float amount, double) {
    TargetOf<Graphic>(tween).SetColor(VectorColor(MixVector(tween, amount)));
}

bool CaptureGraphicAlpha(TweenRecord& tween) {
    tween.from.scalar = TargetOf<Graphic>(tween).GetColor().a;
    return true;
}
// The colour is read afresh at each step and only its alpha replaced, so red, green and blue set
// by other code during the fade are kept. The clamp holds an overshooting ease at the ends: a mix
// of 1.1 is set as 1.
void ApplyGraphicAlpha(TweenRecord& tween, float amount, double) {
    Graphic& graphic = TargetOf<Graphic>(tween);
    Color color = graphic.GetColor();
    color.a = std::clamp(MixScalar(tween, amount), 0.0f, 1.0f);
    graphic.SetColor(color);
}

bool CaptureGroupAlpha(TweenRecord& tween) {
    tween.from.scalar = TargetOf<CanvasGroup>(tween).Alpha();
    return true;
}
void ApplyGroupAlpha(TweenRecord& tween, float amount, double) {
    TargetOf<CanvasGroup>(tween).SetAlpha(MixScalar(tween, amount));
}

bool CapturePosition(TweenRecord& tween) {
    const glm::vec2 position = TargetOf<RectTransform>(tween).AnchoredPosition();
    // Only x and y carry the position; the zeros match those AnchoredPositionTo puts in the end
    // value.
    tween.from.vector = {position.x, position.y, 0.0f, 0.0f};
    return true;
}
void ApplyPosition(TweenRecord& tween, float amount, double) {
    const glm::vec4 position = MixVector(tween, amount);
    TargetOf<RectTransform>(tween).SetAnchoredPosition({position.x, position.y});
}

constexpr TweenOps kFill{"FillAmountTo", &CaptureFill, &ApplyFill};
constexpr TweenOps kColor{"ColorTo", &CaptureColor, &ApplyColor};
constexpr TweenOps kGraphicAlpha{"FadeTo", &CaptureGraphicAlpha, &ApplyGraphicAlpha};
constexpr TweenOps kGroupAlpha{"FadeTo", &CaptureGroupAlpha, &ApplyGroupAlpha};
constexpr TweenOps kPosition{"AnchoredPositionTo", &CapturePosition, &ApplyPosition};

Tween StartOn(Component& target, const TweenOps& ops, double duration, TweenValues to) {
    return TweenSystem::Of(target.GetWorld()).StartOn(target, ops, duration, to);
}

TweenValues Scalar(float value) {
    TweenValues values;
    values.scalar = value;
    return values;
}

TweenValues Vector(glm::vec4 value) {
    TweenValues values;
    values.vector = value;
    return values;
}

} // namespace

Tween FillAmountTo(Image& image, float amount, double duration) {
    return StartOn(image, kFill, duration, Scalar(amount));
}

Tween ColorTo(Graphic& graphic, Color color, double duration) {
    return StartOn(graphic, kColor, duration, Vector(ColorVector(color)));
}

Tween FadeTo(Graphic& graphic, float alpha, double duration) {
    return StartOn(graphic, kGraphicAlpha, duration, Scalar(alpha));
}

Tween FadeTo(CanvasGroup& group, float alpha, double duration) {
    return StartOn(group, kGroupAlpha, duration, Scalar(alpha));
}

Tween AnchoredPositionTo(RectTransform& rect, glm::vec2 position, double duration) {
    return StartOn(rect, kPosition, duration, Vector({position.x, position.y, 0.0f, 0.0f}));
}

} // namespace rl::ui
