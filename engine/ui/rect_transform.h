#pragma once
// RectTransform: where a UI element is, as a rectangle in its parent's.
//
//     {"type": "RectTransform", "fields": {"_anchorMin": [1, 0], "_anchorMax": [1, 0],
//         "_pivot": [1, 0], "_anchoredPosition": [-20, 20], "_sizeDelta": [200, 80]}}
//
// Canvas units have their origin at the bottom-left and y up. The anchors are fractions of the
// parent's rectangle (0 its left or bottom edge, 1 its right or top); the element's edges sit at
// the anchors plus `sizeDelta` shared around the pivot, all moved by `anchoredPosition` (from the
// anchors' reference point, where the pivot would be). So equal anchors keep a fixed size at a fixed
// distance from that point of the parent, and anchors apart stretch with the parent.
//
// The object's own local scale (x, y) and its rotation about z turn and scale the element about its
// pivot; its local position is not used (the anchored position is the place). Sibling order is the
// scene's child order: the last child draws on top and gets pointers first.
//
// A layout group on the parent (layout_group.h) places the element instead of its anchors. What is
// computed (LocalRect, the corners) is up to date after the UI system's layout, which runs when
// something changed (a field here, the hierarchy, the screen's size) before pointers are handled
// and before drawing; UiSystem::LayoutNow runs it at once.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace rl::ui {

class Canvas;

class RectTransform final : public Component {
public:
    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    // Laid out in the canvas's safe area (the screen less its notches and rounded corners) rather
    // than in its parent's whole rectangle: for an element placed straight under the canvas.
    bool FitsSafeArea() const { return _fitsSafeArea; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 size);
    void SetFitsSafeArea(bool fits);

    // [SECTION] Computed by the layout
    // The element's rectangle in its own frame, in canvas units: the pivot at the origin.
    const Rect& LocalRect() const { return _localRect; }
    // The rectangle's corners in canvas units (bottom-left, bottom-right, top-right, top-left).
    std::array<glm::vec2, 4> CanvasCorners() const;
    // Its bounds in canvas units; the rectangle itself when it is not turned.
    Rect CanvasRect() const;
    // The corners in screen pixels (from the window's top-left, y down), in the order above.
    std::array<glm::vec2, 4> ScreenCorners() const;
    Rect ScreenRect() const;
    // From the element's frame to the canvas's, in canvas units.
    const Affine2& LocalToCanvas() const { return _localToCanvas; }
    // The screen point (pixels) in the element's frame (canvas units, the pivot at the origin): where
    // a slider's handle goes under the pointer. Nothing for an element whose scale is zero (it has no
    // inside), one on no canvas, or a point whose ray misses a world-space canvas.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;
    // Whether the screen point is inside the rectangle; never when ScreenToLocal has nothing.
    bool ContainsScreenPoint(glm::vec2 screen) const;
    // The root canvas it is laid out on, or null until it is on one.
    Canvas* GetCanvas() const { return _canvas; }

    // Asks for a new layout of its canvas (fields here call it themselves).
    void MarkLayoutDirty();

    static void Reflect(TypeBuilder<RectTransform>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    friend struct UiLayout;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    bool _fitsSafeArea = false;

    Rect _localRect;
    Affine2 _localToCanvas;
    Affine2 _canvasToLocal;
    bool _invertible = false;
    Canvas* _canvas = nullptr;
};

} // namespace rl::ui
