/*
 * Stores an element's placement fields and answers geometric questions from the rectangle and
 * transforms that the layout computed. Setters only store and mark the layout dirty, so corners
 * and hit tests keep their former answers until the layout has run. Points go from local to canvas
 * units to screen pixels, and back again for hit tests.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rl::ui {
namespace {

// Written as comparisons that must hold, so a NaN coordinate fails and is reported.
bool InUnitSquare(glm::vec2 v) {
    return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

void CheckUnit(const char* field, glm::vec2 value, std::vector<ContentProblem>& problems) {
    if (!InUnitSquare(value))
        problems.push_back(
            {field, fmt::format("expected each of x and y from 0 to 1, found [{}, {}]", value.x, value.y)});
}

} // namespace

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    _anchorMin = anchor;
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    _anchorMax = anchor;
    MarkLayoutDirty();
}

// Sets both anchors with one request for layout; use it when moving the pair.
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    MarkLayoutDirty();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    _anchoredPosition = position;
    MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    _sizeDelta = size;
    MarkLayoutDirty();
}

void RectTransform::SetFitsSafeArea(bool fits) {
    _fitsSafeArea = fits;
    MarkLayoutDirty();
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    const Rect& r = _localRect;
    // Corners run counter-clockwise from the bottom-left. A local rectangle from (-100, -40) to
    // (100, 40) moved by (300, 200) gives (200, 160), (400, 160), (400, 240), (200, 240).
    return {_localToCanvas.Apply(r.min), _localToCanvas.Apply({r.max.x, r.min.y}),
            _localToCanvas.Apply(r.max), _localToCanvas.Apply({r.min.x, r.max.y})};
}

namespace {

template <std::size_t N>
Rect Bounds(const std::array<glm::vec2, N>& points) {
    // Starts from a real point rather than from zero, which would stretch the bounds to the
    // origin; N must be at least 1.
    Rect bounds{points[0], points[0]};
    for (const glm::vec2& p : points) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

} // namespace

Rect RectTransform::CanvasRect() const {
    // For a turned element this is larger than the element: a 100 by 100 square at 45 degrees has
    // bounds about 141 wide.
    return Bounds(CanvasCorners());
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    std::array<glm::vec2, 4> corners = CanvasCorners();
    // Without a canvas there is no way to pixels, so the corners stay as CanvasCorners gave them.
    if (!_canvas) return corners;
    for (glm::vec2& corner : corners)
        corner = _canvas->CanvasToScreen(corner).value_or(glm::vec2(0.0f));
    return corners;
}

Rect RectTransform::ScreenRect() const {
    return Bounds(ScreenCorners());
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screen) const {
    // _canvasToLocal is used only when _invertible says that an inverse exists.
    if (!_canvas || !_invertible) return std::nullopt;
    const std::optional<glm::vec2> point = _canvas->ScreenToCanvas(screen);
    if (!point) return std::nullopt;
    return _canvasToLocal.Apply(*point);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    const std::optional<glm::vec2> local = ScreenToLocal(screen);
    // Tested in the element's own frame, so a turned element is hit by its real shape and not by
    // its screen bounds.
    return local && _localRect.Contains(*local);
}

void RectTransform::MarkLayoutDirty() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void RectTransform::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void RectTransform::OnDisable() {
    // Cleared at once, without waiting for a layout, so a disabled element contains no screen
    // point.
    _canvas = nullptr;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Base<Component>()
        .Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("_sizeDelta", &RectTransform::_sizeDelta)
        .Field("_fitsSafeArea", &RectTransform::_fitsSafeArea)
        .CheckLoaded(&RectTransform::CheckLoaded)
        .UniquePerObject();
}

void RectTransform::CheckLoaded(std::vector<ContentProblem>& problems) {
    // The list may already hold other problems, so the count is compared instead of testing for
    // empty. Anchors of x 0.8 and 0.2 both pass the unit check and are then reported for their
    // order.
    const std::size_t before = problems.size();
    CheckUnit("/_anchorMin", _anchorMin, problems);
    CheckUnit("/_anchorMax", _anchorMax, problems);
    // Their order means something only once both are in range.
    if (problems.size() == before && (_anchorMax.x < _anchorMin.x || _anchorMax.y < _anchorMin.y))
        problems.push_back(
            {"/_anchorMax", fmt::format("expected anchors at or above _anchorMin [{}, {}], found [{}, {}]",
                                        _anchorMin.x, _anchorMin.y, _anchorMax.x, _anchorMax.y)});
    // The pivot may lie outside 0 to 1, and so outside the element; it only has to be finite.
    if (!std::isfinite(_pivot.x) || !std::isfinite(_pivot.y))
        problems.push_back({"/_pivot", "expected finite numbers"});
}

} // namespace rl::ui
