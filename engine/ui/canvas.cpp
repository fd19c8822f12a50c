/*
 * Holds a canvas's settings and converts points between canvas units and screen pixels.
 * Screen-space canvases convert with a scale factor and a flipped y axis; others go through the
 * canvas's world matrix and the camera view. Setters tell the UI system what has become stale: the
 * structure when mode or sort order changes, otherwise the layout. The canvas is registered with
 * that system only between OnEnable and OnDisable.
 */
#include "engine/ui/canvas.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rl::ui {

float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight) {
    // A side of 0 would make the logarithms below infinite or NaN.
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes twice as large and half as large cancel out. For a 3840x1080
    // screen, a 1920x1080 reference and a match of 0.5, the logs are 1 and 0, giving 2^0.5, about
    // 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    _renderMode = mode;
    // Without a UI system the value is still stored; there is just nothing to mark.
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    // Checked before anything is stored, so a refused size leaves the canvas as it was.
    if (!(resolution.x > 0.0f && resolution.y > 0.0f))
        throw ArgumentError(
            fmt::format("SetReferenceResolution: expected both sides above 0, found [{}, {}].", resolution.x,
                        resolution.y));
    _referenceResolution = resolution;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void Canvas::SetSortOrder(int order) {
    _sortOrder = order;
    // The trees are kept in drawing order.
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void Canvas::SetMetresPerUnit(float metres) {
    _metresPerUnit = metres;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void Canvas::SetBillboard(bool billboard) {
    _billboard = billboard;
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

std::optional<glm::vec2> Canvas::CanvasToScreen(glm::vec2 point) const {
    const std::optional<ScreenPoint> at = CanvasToScreenWithDepth(point);
    if (!at) return std::nullopt;
    return glm::vec2(at->x, at->y);
}

std::optional<ScreenPoint> Canvas::CanvasToScreenWithDepth(glm::vec2 point) const {
    // Canvas y runs up and screen y runs down. With scale 2 on a screen 1080 high, the point (100,
    // 50) lands at (200, 980).
    if (_renderMode == CanvasRenderMode::ScreenSpace)
        return ScreenPoint{point.x * _scaleFactor, _screenSize.y - point.y * _scaleFactor, 0.0f};
    // The canvas lies in the plane z = 0 of its own frame.
    const glm::vec4 world = _canvasToWorld * glm::vec4(point, 0.0f, 1.0f);
    return WorldToScreen(_view, {_screenSize.x, _screenSize.y}, {world.x, world.y, world.z});
}

std::optional<glm::vec2> Canvas::ScreenToCanvas(glm::vec2 screen) const {
    if (_renderMode == CanvasRenderMode::ScreenSpace) {
        // Guards the divisions below; a canvas with no usable scale has no answer.
        if (!(_scaleFactor > 0.0f)) return std::nullopt;
        return glm::vec2(screen.x / _scaleFactor, (_screenSize.y - screen.y) / _scaleFactor);
    }
    if (!(_screenSize.x > 0.0f && _screenSize.y > 0.0f)) return std::nullopt;
    // The pointer's ray from the camera, into the canvas's frame, to where it meets the plane z = 0.
    const float tanHalf = std::tan(glm::radians(_view.verticalFovDegrees) * 0.5f);
    const float aspect = _screenSize.x / _screenSize.y;
    // Maps pixels to -1 to 1 across the screen; y is flipped as screen y runs down.
    const float ndcX = 2.0f * screen.x / _screenSize.x - 1.0f;
    const float ndcY = 1.0f - 2.0f * screen.y / _screenSize.y;
    // The ray has depth 1 along the camera's forward z axis, so the tangent of half the field of
    // view gives its reach at the screen's edge. The middle of the screen gives (0, 0, 1) before
    // rotation.
    const Vec3 along = Rotate(_view.pose.rotation, {ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f});
    const float det = glm::determinant(_canvasToWorld);
    // A matrix that flattens space, such as one with a zero scale, has no inverse.
    if (!(std::abs(det) > 1e-12f)) return std::nullopt;
    const glm::mat4 toCanvas = glm::inverse(_canvasToWorld);
    // The position has w = 1 so that translation applies; the direction below has w = 0 and is
    // only turned and scaled.
    const glm::vec3 origin = glm::vec3(
        toCanvas * glm::vec4(_view.pose.position.x, _view.pose.position.y, _view.pose.position.z, 1.0f));
    const glm::vec3 direction = glm::vec3(toCanvas * glm::vec4(along.x, along.y, along.z, 0.0f));
    // A ray parallel to the canvas never meets it, and the division below would blow up.
    if (!(std::abs(direction.z) > 1e-9f)) return std::nullopt;
    // Solves origin.z + t * direction.z = 0: an origin at z = -10 with a direction z of 2 gives t
    // = 5.
    const float t = -origin.z / direction.z;
    // At 0 or less the canvas is not in front of the camera along this ray.
    if (!(t > 0.0f)) return std::nullopt;
    return glm::vec2(origin + t * direction);
}

// Null when the object has no RectTransform; CheckLoaded reports that for loaded content.
RectTransform* Canvas::Root() const {
    return GetGameObject().GetComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->RemoveCanvas(*this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Base<Component>()
        .Field("_renderMode", &Canvas::_renderMode)
        .Field("_referenceResolution", &Canvas::_referenceResolution)
        .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("_sortOrder", &Canvas::_sortOrder)
        .Field("_metresPerUnit", &Canvas::_metresPerUnit)
        .Field("_billboard", &Canvas::_billboard)
        .CheckLoaded(&Canvas::CheckLoaded)
        .UniquePerObject();
}

// Adds every problem to the list instead of stopping at the first, so one load shows them all. The
// tests are negated so that NaN fails them too.
void Canvas::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!(_referenceResolution.x > 0.0f && _referenceResolution.y > 0.0f))
        problems.push_back(
            {"/_referenceResolution", fmt::format("expected both sides above 0, found [{}, {}]",
                                                  _referenceResolution.x, _referenceResolution.y)});
    // SetMatchWidthOrHeight clamps quietly, while a value out of range in content is reported.
    if (!(_matchWidthOrHeight >= 0.0f && _matchWidthOrHeight <= 1.0f))
        problems.push_back({"/_matchWidthOrHeight",
                            fmt::format("expected a number from 0 to 1, found {}", _matchWidthOrHeight)});
    if (!(_metresPerUnit > 0.0f))
        problems.push_back(
            {"/_metresPerUnit", fmt::format("expected a number above 0, found {}", _metresPerUnit)});
    if (!GetGameObject().GetComponent<RectTransform>())
        problems.push_back({"", "expected a RectTransform on the canvas's object, found none"});
}

} // namespace rl::ui
