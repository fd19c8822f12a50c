/*
 * Turns shapes given in an element's own frame into screen quads appended to the frame's draw
 * list. A point goes through the element's transform to canvas units, then through the canvas to
 * screen pixels, and that second step can fail. A graphic's colour is multiplied by its tint
 * first, and the painter multiplies in the group alpha when the quad is built. Enabling or
 * disabling a graphic marks the UI structure dirty, while a changed raycast flag marks only the
 * layout.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace rl::ui {

// Measures a step of one unit up from the rectangle's bottom-left corner, so a world-space canvas
// in perspective gives the scale at that corner only. The result is 0 when either point has no
// screen position, so callers must not divide by it unchecked.
float GraphicPainter::PixelsPerUnit() const {
    const std::optional<glm::vec2> a = _canvas.CanvasToScreen(_localToCanvas.Apply(_localRect.min));
    const std::optional<glm::vec2> b =
        _canvas.CanvasToScreen(_localToCanvas.Apply({_localRect.min.x, _localRect.min.y + 1.0f}));
    return a && b ? glm::distance(*a, *b) : 0.0f;
}

void GraphicPainter::AddQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                             Color color, const UiTexture& texture, const UiEffects& effects) {
    UiQuad quad;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<ScreenPoint> screen =
            _canvas.CanvasToScreenWithDepth(_localToCanvas.Apply(corners[i]));
        // The quad is pushed only after the loop, so one corner that fails drops it whole and
        // leaves the list untouched.
        if (!screen) return;
        quad.corners[i] = {screen->x, screen->y};
        quad.depths[int(i)] = screen->depth;
    }
    quad.uvs = uvs;
    quad.color = {color.r, color.g, color.b, color.a * _alpha};
    quad.texture = texture;
    quad.clip = _clip;
    quad.effects = effects;
    _out.quads.push_back(quad);
}

std::optional<GraphicPainter::OnScreen> GraphicPainter::ScreenRect() const {
    const Rect& r = _localRect;
    // Starts inside out, so the first corner sets both ends. Four corners are needed because a
    // rotated element's extremes can lie at any of them.
    Rect bounds{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (const glm::vec2 corner : {r.min, glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)}) {
        const std::optional<glm::vec2> screen = _canvas.CanvasToScreen(_localToCanvas.Apply(corner));
        if (!screen) return std::nullopt;
        bounds.min = glm::min(bounds.min, *screen);
        bounds.max = glm::max(bounds.max, *screen);
    }
    const glm::vec2 screen = _canvas.ScreenSize();
    // The clip holds its lower corner in x, y and its upper one in z, w. Bounds of -20 to 50
    // across, with a clip of 10 to 400 on a screen 300 wide, leave 10 to 50 visible.
    const Rect visible{glm::max(bounds.min, glm::max(glm::vec2(_clip), glm::vec2(0.0f))),
                       glm::min(bounds.max, glm::min(glm::vec2(_clip.z, _clip.w), screen))};
    // Written as a negated test so that NaN bounds count as not visible, like empty ones.
    if (!(visible.min.x < visible.max.x && visible.min.y < visible.max.y)) return std::nullopt;
    return OnScreen{bounds, visible};
}

UiModelPass& GraphicPainter::AddModelPass() {
    return _out.modelPasses.emplace_back();
}

void GraphicPainter::AddRect(const Rect& rect, glm::vec2 uvBottomLeft, glm::vec2 uvTopRight, Color color,
                             const UiTexture& texture, const UiEffects& effects) {
    AddQuad({rect.min, glm::vec2(rect.max.x, rect.min.y), rect.max, glm::vec2(rect.min.x, rect.max.y)},
            {uvBottomLeft, glm::vec2(uvTopRight.x, uvBottomLeft.y), uvTopRight,
             glm::vec2(uvBottomLeft.x, uvTopRight.y)},
            color, texture, effects);
}

void Graphic::SetRaycastTarget(bool target) {
    _raycastTarget = target;
    // What can be hit is gathered at each layout.
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

Color Graphic::DrawnColor() const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject().GetComponent<RectTransform>();
}

void Graphic::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void Graphic::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Base<Component>().Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
}

} // namespace rl::ui
