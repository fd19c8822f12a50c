#pragma once
// The UI as an engine system: it knows the enabled canvases and their trees, lays them out when
// something changed, sends the input's pointers to the elements under them, and builds the UI pass.
//
// Each frame: at its start (OnFrameStart, after the input system has read the devices) the layout
// is brought up to date and the pointers of IInput::State are hit-tested and dispatched
// (pointer_events.h); in OnRenderUi the layout is brought up to date again and every canvas's
// graphics, in drawing order, make the UI draw list, which goes to the renderer (RenderSystem::DrawUi).
//
// Hit testing goes through the canvases topmost first and, in each, through the elements in reverse
// drawing order: the first element under the point whose Graphic is an enabled raycast target and
// which canvas groups let block (canvas_group.h) is hit. Alpha plays no part. An element scaled to
// zero has no inside and is never hit. A pointer that begins on a hit element is claimed from the
// input (IInput::Claim), so the floating joystick does not start under it.
//
// Dispatch and drawing walk a copy of the tree as it was when the walk began, so a handler that
// reorders siblings, activates, deactivates or destroys objects changes the next walk, not this
// one; a handler deactivated or disabled meanwhile gets nothing more.

#include "engine/core/ref.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/engine_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_rect.h"
#include "platform/input.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rl {
class Component;
class GameObject;
} // namespace rl

namespace rl::ui {

class Canvas;
class Graphic;
class LayoutGroup;
class RectMask;
class RectTransform;
class WorldPointFollower;

class UiSystem final : public IEngineSystem {
public:
    std::string Name() const override { return "Ui"; }

    void OnFrameStart(World& world) override;
    void OnRenderUi(World& world) override;
    // What is to be destroyed takes no more pointers and is not drawn, from now on.
    void OnDestroyRequested(World& world, Object& object) override;
    void OnFrameEnd(World& world) override;

    // [SECTION] The screen
    // Screen pixels: the renderer's ScreenViewport, read each frame (a change lays everything out
    // again).
    glm::vec2 ScreenSize() const { return _screen; }
    // The part of the screen, in pixels from its top-left, that nothing covers (a phone's notch);
    // the whole screen until set. Elements that fit the safe area stay inside it.
    void SetSafeArea(std::optional<Rect> pixels);
    Rect SafeArea() const;

    // [SECTION] Layout and hit testing
    // Lays out whatever changed since the last layout, for the renderer's screen size now.
    void LayoutNow(World& world);
    // The topmost element under a screen point that takes pointers, or null; as of the last layout
    // (each frame's start, its UI pass and its end).
    GameObject* Raycast(glm::vec2 screen) const;
    // Dispatches one frame's pointers (what OnFrameStart does with the input's).
    void ProcessPointers(World& world, std::span<const Pointer> pointers);
    // Pixels a press moves before it is a drag.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // The last UI pass built.
    const UiDrawList& LastDrawList() const { return _drawList; }

    // [SECTION] For the UI's components
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The hierarchy under a canvas changed (an element, graphic, group or layout group came or went):
    // the trees are collected again before the next layout.
    void MarkStructureDirty() { _structureDirty = true; }
    void MarkLayoutDirty() { _layoutDirty = true; }

private:
    struct Node {
        RectTransform* rect = nullptr;
        int parent = -1; // index in the tree, -1 for the canvas's root
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        LayoutGroup* layout = nullptr;
        RectMask* mask = nullptr;
        WorldPointFollower* follower = nullptr;
        GroupState state; // combined over the node, at the last layout
        // The masks above it, as a screen rectangle (min x, min y, max x, max y), at the last layout.
        glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
        // Where the object was among its parent's children, and how many they were, when collected.
        std::size_t siblingIndex = 0;
        std::size_t siblingCount = 0;
    };
    struct HitTarget {
        Rect bounds; // screen pixels
        const RectTransform* rect = nullptr;
        bool interactable = true;
    };
    struct Tree {
        Canvas* canvas = nullptr;
        std::vector<Node> nodes; // drawing order: parents before children, siblings in order
        // What pointers can hit, topmost first, with its bounds on screen (within its masks) for a
        // quick test; made at each layout.
        std::vector<HitTarget> targets;
        // The hierarchy's placements (scale, rotation) when last laid out.
        std::vector<uint64_t> versions;
        // An element follows a point of the world: laid out each frame, as the world moves.
        bool follows = false;
    };
    struct Press {
        uint32_t id = 0;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        Ref<GameObject> pressed;
        Ref<Component> downHandler;
        Ref<Component> upHandler;
        Ref<Component> clickHandler;
        Ref<Component> dragHandler;
        bool interactable = true;
        bool dragging = false;
    };
    struct Hit {
        GameObject* object = nullptr;
        bool interactable = true;
    };

    bool Destroying(const Object* object) const { return _destroying.count(object) != 0; }
    template <class Handler>
    Component* NearestHandler(GameObject* object) const;
    template <class Handler, class F>
    void Send(World& world, Component* target, const char* callback, F&& f) const;
    template <class Handler, class F>
    void SendToObject(World& world, GameObject* object, const char* callback, F&& f) const;
    // Whether every element is still where the trees have it: a sibling moved or an object
    // re-parented changes no component's state, so the trees check the hierarchy itself.
    bool TreesMatchHierarchy() const;
    void CollectTrees();
    void LayoutTree(Tree& tree, World& world);
    void CollectTargets(Tree& tree) const;
    Hit HitTest(glm::vec2 screen) const;
    void DispatchPointer(World& world, const Pointer& pointer);
    void DispatchPinch(World& world);
    void BuildDrawList();
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    std::vector<Canvas*> _canvases;
    uint64_t _enableCounter = 0;
    std::vector<Tree> _trees;
    bool _structureDirty = true;
    bool _layoutDirty = true;
    glm::vec2 _screen{0.0f};
    std::optional<Rect> _safeArea;
    float _dragThreshold = 10.0f;
    std::vector<Press> _presses;
    std::unordered_map<uint64_t, float> _pinchDistances; // by the pair of pointer ids
    UiDrawList _drawList;
    // LayoutTree's, kept so that a layout allocates nothing once it has run.
    std::vector<int> _arrangedFor;
    std::vector<Rect> _arranged;
    std::vector<glm::vec2> _childSizes;
    std::vector<Rect> _placed;
    std::vector<int> _children;
    // Objects and components destroyed this frame, still there until its end.
    std::unordered_set<const Object*> _destroying;
};

// The world's UI system, for a component to tell; null in a world without one.
UiSystem* FindUiSystem(const Component& component);

} // namespace rl::ui
