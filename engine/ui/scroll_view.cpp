/*
 * Connects the scroll state to the scene: drag events and frame time go into ScrollState, and
 * Place writes the resulting offset to the content's position and the scroll bar handles' anchors.
 * Sizes and settings are read afresh for each call, so layout and field changes take effect
 * without being announced. Calls that move the content place it immediately, but PositionChanged
 * waits for LateUpdate, which compares the offset with the last one reported.
 */
#include "engine/ui/scroll_view.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

#include <fmt/format.h>

namespace rl::ui {

namespace {

// The smallest part of its bar a scroll bar handle takes, however long the content.
constexpr float kMinScrollbarHandle = 0.1f;

} // namespace

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* viewport = _viewport.Get()) return viewport;
    return GetComponent<RectTransform>();
}

ScrollSettings ScrollView::Settings() const {
    ScrollSettings settings;
    settings.horizontal = _horizontal;
    settings.vertical = _vertical;
    settings.motion = {_elastic, _elasticity, _inertia, _decelerationRate};
    settings.paging = _paging;
    settings.flickSpeed = _flickSpeed;
    settings.snapDuration = _snapDuration;
    return settings;
}

// Takes effect at the next drag move or release; a tween already running on an axis switched off
// here still finishes.
void ScrollView::SetScrolls(bool horizontal, bool vertical) {
    _horizontal = horizontal;
    _vertical = vertical;
}

ScrollGeometry ScrollView::Geometry() const {
    const RectTransform* content = _content.Get();
    const RectTransform* viewport = Viewport();
    // Without both rectangles the sizes are zero, which the paging code answers with a single page
    // at offset 0.
    if (!content || !viewport) return {};
    return {content->LocalRect().Size(), viewport->LocalRect().Size()};
}

glm::vec2 ScrollView::NormalizedPosition() const {
    return NormalizedScrollPosition(_state, Geometry());
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    SetNormalizedScrollPosition(_state, Geometry(), position);
    Place();
}

int32_t ScrollView::PageCount(ScrollAxis axis) const {
    const ScrollGeometry geometry = Geometry();
    const auto i = static_cast<int>(axis);
    return ScrollPageCount(geometry.content[i], geometry.viewport[i]);
}

int32_t ScrollView::CurrentPage(ScrollAxis axis) const {
    return CurrentScrollPage(_state, Geometry(), axis);
}

void ScrollView::JumpToPage(ScrollAxis axis, int32_t page, bool animated) {
    // The page is clamped further down, so callers may pass one that is out of range. A drag under
    // way ends, and its remaining OnDrag events are then ignored.
    JumpToScrollPage(_state, Geometry(), axis, page, animated ? _snapDuration : 0.0f);
    Place();
}

std::optional<glm::vec2> ScrollView::DragPoint(glm::vec2 screen) const {
    const RectTransform* viewport = Viewport();
    const std::optional<glm::vec2> local = viewport ? viewport->ScreenToLocal(screen) : std::nullopt;
    if (!local) return std::nullopt;
    // Local y goes up while the scroll offset's y goes down, so it is flipped here once and the
    // state can treat both axes alike.
    return glm::vec2(local->x, -local->y);
}

void ScrollView::OnBeginDrag(const PointerEventData& event) {
    // From where the pointer went down: the content stays under the finger, drag threshold and all.
    const std::optional<glm::vec2> point = DragPoint(event.pressPosition);
    // A second pointer that starts dragging must not reset the anchors of the drag in progress.
    if (!point || _state.dragging) return;
    BeginScrollDrag(_state, *point);
    // LateUpdate may replay this point before any OnDrag has arrived, so it must not be left over
    // from an earlier drag.
    _lastDragPoint = *point;
}

void ScrollView::OnDrag(const PointerEventData& event) {
    if (!_state.dragging) return;
    // When the screen point cannot be converted, the last good one stands and the drag carries on
    // as if the pointer were still.
    if (const std::optional<glm::vec2> point = DragPoint(event.position)) _lastDragPoint = *point;
    MoveScrollDrag(_state, Settings(), Geometry(), _lastDragPoint,
                   static_cast<float>(GetWorld().Time().unscaledDeltaTime));
    // Keeps LateUpdate from moving the drag a second time this frame; that move would cover no
    // distance and wrongly pull the smoothed velocity down.
    _draggedThisFrame = true;
    Place();
}

void ScrollView::OnEndDrag(const PointerEventData& /*event*/) {
    // Does nothing if the drag was already ended, for example by JumpToPage, so the tween that the
    // jump started survives.
    EndScrollDrag(_state, Settings(), Geometry());
    Place();
}

void ScrollView::LateUpdate() {
    const auto deltaTime = static_cast<float>(GetWorld().Time().unscaledDeltaTime);
    if (_state.dragging) {
        // A pointer held still sends no drag: the content's speed must still run down.
        if (!_draggedThisFrame) MoveScrollDrag(_state, Settings(), Geometry(), _lastDragPoint, deltaTime);
    } else {
        StepScroll(_state, Settings(), Geometry(), deltaTime);
    }
    _draggedThisFrame = false;
    // Runs even when the offset is unchanged, because a resized content or viewport alters the
    // handles' lengths.
    Place();
    if (_state.offset != _placedOffset) {
        // Stored before the event is raised: if a listener scrolls the content again, the offset
        // differs from this one and the next LateUpdate reports it. Several moves within one frame
        // are reported together, as one event.
        _placedOffset = _state.offset;
        _positionChanged.Raise(NormalizedPosition());
    }
}

void ScrollView::Place() {
    const ScrollGeometry geometry = Geometry();
    if (RectTransform* content = _content.Get()) {
        // Canvas units go up; the offset goes down.
        const glm::vec2 position{-_state.offset.x, _state.offset.y};
        // Written only when different, so content at rest does not have its transform set every
        // frame.
        if (content->AnchoredPosition() != position) content->SetAnchoredPosition(position);
    }
    // Pairs each handle with its index into the offset and size vectors: 0 for x, 1 for y.
    const std::pair<RectTransform*, int> bars[] = {{_horizontalScrollbarHandle.Get(), 0},
                                                   {_verticalScrollbarHandle.Get(), 1}};
    for (const auto& [handle, axis] : bars) {
        if (!handle) continue;
        const ScrollBarHandle along = ScrollBarHandleFor(_state.offset[axis], geometry.content[axis],
                                                         geometry.viewport[axis], kMinScrollbarHandle);
        // A vertical bar starts at its top: anchors count up from the bottom.
        const glm::vec2 min = axis == 0 ? glm::vec2(along.start, 0.0f) : glm::vec2(0.0f, 1.0f - along.end);
        // A vertical handle covering 0 to 0.25 of its bar gets y anchors 0.75 and 1, the top
        // quarter. Across the bar, the anchors span its full width.
        const glm::vec2 max = axis == 0 ? glm::vec2(along.end, 1.0f) : glm::vec2(1.0f, 1.0f - along.start);
        if (handle->AnchorMin() != min || handle->AnchorMax() != max) handle->SetAnchors(min, max);
    }
}

void ScrollView::Awake() {
    // The anchors and pivot must be set before Place runs, since the position it writes counts
    // from the viewport's top-left corner.
    if (RectTransform* content = _content.Get()) {
        content->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        content->SetPivot({0.0f, 1.0f});
        // Whatever the content's position said, it starts scrolled to its top-left corner.
        content->SetAnchoredPosition({0.0f, 0.0f});
    }
    // An existing mask is kept, so one set up in the scene is not doubled. When no viewport is
    // named, the mask goes on the scroll view's own object.
    if (RectTransform* viewport = Viewport(); viewport && !viewport->GetComponent<RectMask>())
        viewport->GetGameObject().AddComponent<RectMask>();
    Place();
}

void ScrollView::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_content) problems.push_back({"/_content", "expected the content's RectTransform, found none"});
    // The range checks here are written as negated comparisons so that NaN, which fails every
    // comparison, is reported too; a plain `< 0` would let it pass.
    if (!(_elasticity >= 0.0f))
        problems.push_back(
            {"/_elasticity", fmt::format("expected 0 or more seconds, found {}", _elasticity)});
    if (!(_snapDuration >= 0.0f))
        problems.push_back(
            {"/_snapDuration", fmt::format("expected 0 or more seconds, found {}", _snapDuration)});
    if (!(_decelerationRate >= 0.0f && _decelerationRate <= 1.0f))
        problems.push_back(
            {"/_decelerationRate", fmt::format("expected 0 to 1, found {}", _decelerationRate)});
    if (!(_flickSpeed >= 0.0f))
        problems.push_back({"/_flickSpeed", fmt::format("expected 0 or more, found {}", _flickSpeed)});
}

// The names given here are the keys used in scene data, and CheckLoaded repeats them in its
// problem paths, so renaming a field means changing both.
void ScrollView::Reflect(TypeBuilder<ScrollView>& t) {
    t.Base<Component>()
        .Implements<IBeginDragHandler>()
        .Implements<IDragHandler>()
        .Implements<IEndDragHandler>()
        .Field("_content", &ScrollView::_content)
        .Field("_viewport", &ScrollView::_viewport)
        .Field("_horizontal", &ScrollView::_horizontal)
        .Field("_vertical", &ScrollView::_vertical)
        .Field("_elastic", &ScrollView::_elastic)
        .Field("_elasticity", &ScrollView::_elasticity)
        .Field("_inertia", &ScrollView::_inertia)
        .Field("_decelerationRate", &ScrollView::_decelerationRate)
        .Field("_paging", &ScrollView::_paging)
        .Field("_flickSpeed", &ScrollView::_flickSpeed)
        .Field("_snapDuration", &ScrollView::_snapDuration)
        .Field("_horizontalScrollbarHandle", &ScrollView::_horizontalScrollbarHandle)
        .Field("_verticalScrollbarHandle", &ScrollView::_verticalScrollbarHandle)
        .CheckLoaded(&ScrollView::CheckLoaded);
}

} // namespace rl::ui
