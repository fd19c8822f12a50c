#pragma once
// ScrollView: content larger than its viewport, moved by dragging.
//
//     {"type": "ScrollView", "fields": {"_content": {"ref": "content"}, "_viewport": {"ref": "viewport"},
//         "_horizontal": true, "_vertical": false, "_elastic": true, "_elasticity": 0.1,
//         "_inertia": true, "_decelerationRate": 0.135, "_paging": true, "_flickSpeed": 500,
//         "_snapDuration": 0.25, "_horizontalScrollbarHandle": {"ref": "hbar"}}}
//
// The viewport (the scroll view's own rectangle when none is named) shows the part of the content
// under it and clips it: it gets a RectMask (rect_mask.h) if it has none, so the content outside is
// neither drawn nor pressed. The content is a child of the viewport whose size is its size delta;
// it is pinned by its top-left corner (anchors and pivot at (0, 1)) and moved from there.
// Presses between the content's elements reach the scroll view only where something takes
// pointers: give the viewport a raycast-target graphic (an Image, transparent if need be).
//
// A drag anywhere on the scroll view (also over buttons in the content: a press that moves past the
// drag threshold is no click) moves the content with the pointer on the axes that scroll, and past an
// edge ever less (elastic; or not at all when `_elastic` is off). Let go, it coasts and slows down
// (`_decelerationRate`: the part of its speed kept each second; with `_inertia` on) and springs
// back inside the edges over about `_elasticity` seconds. With `_paging`, a release instead eases
// the content onto the nearest page (a viewport's length), or on to the next one when flicked at
// `_flickSpeed` canvas units a second or more, over `_snapDuration` seconds; JumpToPage moves to a
// page, at once or over that time. All of it runs on real time: a frozen game still scrolls.
//
// The normalised position is (0, 0) at the content's top-left corner and (1, 1) at its bottom-right.
// A scroll bar handle (a child of its bar) is given anchors along its bar: as long as the part of
// the content shown, where the viewport is. PositionChanged is raised in each frame the content
// moved, with the normalised position.
//
// Designer data: a missing content, an `_elasticity` or `_snapDuration` below 0, a
// `_decelerationRate` outside 0..1 or a `_flickSpeed` below 0 is a load error naming the field.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_state.h"
#include "engine/ui/ui_event.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace rl::ui {

class RectTransform;

class ScrollView final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    RectTransform* Content() const { return _content.Get(); }
    RectTransform* Viewport() const;
    // Canvas units the content is scrolled: x to the right, y down.
    glm::vec2 Offset() const { return _state.offset; }
    glm::vec2 Velocity() const { return _state.velocity; }
    bool IsDragging() const { return _state.dragging; }

    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    int32_t PageCount(ScrollAxis axis) const;
    int32_t CurrentPage(ScrollAxis axis) const;
    // Over `_snapDuration` of real time when `animated`, else at once; clamped to the pages.
    void JumpToPage(ScrollAxis axis, int32_t page, bool animated);

    ScrollSettings Settings() const;
    void SetScrolls(bool horizontal, bool vertical);

    UiEvent<glm::vec2>& PositionChanged() { return _positionChanged; }

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<ScrollView>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    ScrollGeometry Geometry() const;
    // The pointer in the frame the scroll state moves in: viewport units, y down.
    std::optional<glm::vec2> DragPoint(glm::vec2 screen) const;
    // Moves the content (and the scroll bars) to the state's offset.
    void Place();

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    bool _elastic = true;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    bool _paging = false;
    float _flickSpeed = 500.0f;
    float _snapDuration = 0.25f;
    Ref<RectTransform> _horizontalScrollbarHandle;
    Ref<RectTransform> _verticalScrollbarHandle;

    ScrollState _state;
    glm::vec2 _lastDragPoint{0.0f};
    bool _draggedThisFrame = false;
    glm::vec2 _placedOffset{0.0f};
    UiEvent<glm::vec2> _positionChanged;
};

} // namespace rl::ui
