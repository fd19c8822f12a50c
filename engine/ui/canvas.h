#pragma once
// Canvas: the root of a UI tree, on an object with a RectTransform whose children are the UI.
//
//     {"type": "Canvas", "fields": {"_renderMode": "ScreenSpace", "_referenceResolution": [1280, 720],
//         "_matchWidthOrHeight": 0.5, "_sortOrder": 10}}
//
// A screen-space canvas covers the window. Its units are scaled so that a screen of the reference
// resolution is exactly that many units; on another screen it is scaled by the width's ratio
// (match 0), the height's (match 1) or a blend of the two in between (taken in log space, so a
// screen twice as wide and half as high keeps the scale at 0.5). Its rectangle is the screen in its
// units, whatever its RectTransform says.
//
// A world-space canvas lies in its object's XY plane, facing -Z like a sign facing the camera: its
// RectTransform's size (sizeDelta, in canvas units) around its pivot, `_metresPerUnit` metres a unit,
// drawn over the 3D pass where the camera sees it. One in billboard mode (`_billboard`) stands where
// its object is, at its object's scale, but is turned as the camera is, each frame, so that it
// always faces the player: a bar over a vehicle.
//
// Several canvases draw in their sort order (equal orders in the order enabled), world-space ones
// below every screen-space one; pointers go to the topmost first. A Canvas below another canvas
// is no root: it only groups, and its subtree is the outer canvas's.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"
#include "platform/camera_view.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace rl::ui {

enum class CanvasRenderMode : uint8_t { ScreenSpace, WorldSpace };

class RectTransform;

class Canvas final : public Component {
public:
    CanvasRenderMode RenderMode() const { return _renderMode; }
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    int SortOrder() const { return _sortOrder; }
    float MetresPerUnit() const { return _metresPerUnit; }
    bool Billboard() const { return _billboard; }
    void SetBillboard(bool billboard);
    void SetRenderMode(CanvasRenderMode mode);
    // ArgumentError for a side that is not above 0.
    void SetReferenceResolution(glm::vec2 resolution);
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);
    void SetSortOrder(int order);
    void SetMetresPerUnit(float metres);

    // [SECTION] Computed by the layout
    // Screen pixels a canvas unit (screen space).
    float ScaleFactor() const { return _scaleFactor; }
    // The canvas's rectangle in its units: the screen's (screen space), or its own.
    const Rect& CanvasRect() const { return _rect; }
    // The screen's size in pixels, as of the last layout.
    glm::vec2 ScreenSize() const { return _screenSize; }
    // The screen's safe area in canvas units (screen space; the whole rectangle in world space).
    const Rect& SafeArea() const { return _safeArea; }
    // Where a point in canvas units is drawn, in screen pixels; nothing for a world-space point
    // the camera cannot see.
    std::optional<glm::vec2> CanvasToScreen(glm::vec2 point) const;
    // The same, with the metres in front of the camera (0 for a screen-space canvas).
    std::optional<ScreenPoint> CanvasToScreenWithDepth(glm::vec2 point) const;
    // The point of the canvas under a screen pixel; nothing when the pointer's ray misses a
    // world-space canvas's plane.
    std::optional<glm::vec2> ScreenToCanvas(glm::vec2 screen) const;

    RectTransform* Root() const;

    static void Reflect(TypeBuilder<Canvas>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    friend struct UiLayout;

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpace;
    glm::vec2 _referenceResolution{1280.0f, 720.0f};
    float _matchWidthOrHeight = 0.5f;
    int _sortOrder = 0;
    float _metresPerUnit = 0.01f;
    bool _billboard = false;

    float _scaleFactor = 1.0f;
    Rect _rect;
    Rect _safeArea;
    // World space: canvas units to the world (the object's placement, times metres a unit), and
    // the camera and screen the canvas was last laid out under.
    glm::mat4 _canvasToWorld{1.0f};
    CameraView _view;
    glm::vec2 _screenSize{0.0f};
    uint64_t _enableOrder = 0;
};

// Screen space: screen pixels a canvas unit for a screen of `screen` pixels.
float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight);

} // namespace rl::ui
