/*
 * Lays out the canvases, sends pointer input to handlers and builds the UI's draw list. Each
 * canvas that is not nested becomes a tree, a flat list of nodes with parents before children,
 * which layout, hit testing and drawing all share. LayoutNow brings the trees up to date and has
 * to run before their rectangles are read, so it comes at frame start, before each pointer and
 * before rendering. A press keeps the handlers found when a pointer went down until that pointer
 * ends. Objects asked to be destroyed are remembered until the frame ends, so that tree building
 * and event sending pass over them.
 */
#include "engine/ui/ui_system.h"

#include "engine/render/render_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_follower.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl::ui {
namespace {

// The turn about z of a rotation (exact for a rotation about z alone, which is what UI elements
// have).
float AngleAboutZ(const glm::quat& q) {
    // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so doubling their atan2 gives a
    // back: for a quarter turn both are about 0.707, which gives 2 * 45 = 90 degrees.
    return 2.0f * std::atan2(q.z, q.w);
}

Affine2 PlacementOf(const GameObject& object, glm::vec2 pivotPosition) {
    const float angle = AngleAboutZ(object.LocalRotation());
    const glm::vec3 scale = object.LocalScale();
    const float c = std::cos(angle), s = std::sin(angle);
    // Columns: glm's mat2 is column-major.
    const glm::mat2 turn{c, s, -s, c};
    // A point is scaled first and turned second, both about the pivot, which is the origin of the
    // element's frame. The offset then carries the pivot to its place in the parent.
    return {turn * glm::mat2{scale.x, 0.0f, 0.0f, scale.y}, pivotPosition};
}

// The element's rectangle around its pivot, for a rectangle `inParent` it fills in its parent's frame.
void Place(RectTransform& rect, const Rect& inParent, Affine2& local, Rect& localRect) {
    const glm::vec2 size = inParent.Size();
    const glm::vec2 pivot = rect.Pivot();
    // With the pivot as origin, a 100 by 40 element with pivot (0.5, 0) runs from (-50, 0) to (50,
    // 40).
    localRect = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
    local = PlacementOf(rect.GetGameObject(), inParent.min + pivot * size);
}

// By anchors: the anchors' reference point (where the pivot would be) plus the anchored position.
Rect AnchoredRect(const RectTransform& rect, const Rect& parent) {
    const glm::vec2 anchorMin = parent.min + rect.AnchorMin() * parent.Size();
    const glm::vec2 anchorMax = parent.min + rect.AnchorMax() * parent.Size();
    // The size delta is added to the distance between the anchors. In a parent from 0 to 200 with
    // anchors 0 and 1, a delta of -20 gives a width of 180; with pivot 0.5 and no anchored
    // position the element runs from 10 to 190. When both anchors are at one point, the delta is
    // the size itself.
    const glm::vec2 size = anchorMax - anchorMin + rect.SizeDelta();
    const glm::vec2 pivotAt = glm::mix(anchorMin, anchorMax, rect.Pivot()) + rect.AnchoredPosition();
    const glm::vec2 min = pivotAt - rect.Pivot() * size;
    return {min, min + size};
}

Ref<Component> RefOrNull(Component* component) {
    return component ? RefTo(*component) : Ref<Component>{};
}

// Moves `inParent` so that the element's pivot lands where the follower's point is drawn; hides the
// element (and so its subtree) when the point is not drawn.
void Follow(const WorldPointFollower& follower, const RectTransform& parent, const RenderSystem* renderer,
            Rect& inParent, GroupState& state) {
    const GameObject* target = follower.Target();
    std::optional<ScreenPoint> screen;
    if (target && renderer) {
        const glm::vec3 point = target->Position() + follower.WorldOffset();
        screen = WorldToScreen(renderer->View(), renderer->ScreenViewport(), {point.x, point.y, point.z});
    }
    const std::optional<glm::vec2> pivotAt =
        screen ? parent.ScreenToLocal({screen->x, screen->y}) : std::nullopt;
    // A missing target or renderer, a point with no place on the screen and a parent that cannot
    // map the screen point all end here. The children come later in the node list and combine
    // their state from this one, so the change reaches them too.
    if (!pivotAt) {
        state.alpha = 0.0f;
        state.blocksRaycasts = false;
        return;
    }
    const glm::vec2 size = inParent.Size();
    // Only the position changes; the size that the anchors or a layout group gave is kept.
    inParent.min = *pivotAt - follower.GetGameObject().GetComponent<RectTransform>()->Pivot() * size;
    inParent.max = inParent.min + size;
}

} // namespace

template <class Handler>
Component* UiSystem::NearestHandler(GameObject* object) const {
    // The search climbs from the hit object, so a press on a label inside a button finds the
    // button's handler. Inactive objects and disabled components are passed over, not treated as
    // the end of the search. On one object the first match in component order wins, and a null
    // object gives null.
    for (; object; object = object->Parent()) {
        if (!object->ActiveInHierarchy() || Destroying(object)) continue;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component& component = object->ComponentAt(i);
            if (component.IsActiveAndEnabled() && !Destroying(&component) &&
                dynamic_cast<Handler*>(&component))
                return &component;
        }
    }
    return nullptr;
}

template <class Handler, class F>
void UiSystem::Send(World& world, Component* target, const char* callback, F&& f) const {
    // A handler deactivated, disabled or destroyed by an earlier one hears nothing more.
    if (!target || !target->IsActiveAndEnabled() || Destroying(target) ||
        Destroying(&target->GetGameObject()))
        return;
    auto* handler = dynamic_cast<Handler*>(target);
    if (!handler) return;
    world.InvokeCallback(*target, callback, [&] { f(*handler); });
}

template <class Handler, class F>
void UiSystem::SendToObject(World& world, GameObject* object, const char* callback, F&& f) const {
    if (!object) return;
    // The object's handlers as they are now: one of them may add or remove components.
    std::vector<Ref<Component>> targets;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        if (dynamic_cast<Handler*>(&object->ComponentAt(i))) targets.push_back(RefTo(object->ComponentAt(i)));
    // The callable is passed on as an lvalue, not forwarded, because it is used again for the next
    // target. A reference that gives null by its turn is ignored by Send.
    for (const Ref<Component>& target : targets)
        Send<Handler>(world, target.Get(), callback, f);
}

void UiSystem::OnDestroyRequested(World& /*world*/, Object& object) {
    // The addresses serve for comparison only. The trees are marked as well, because their nodes
    // hold plain pointers to objects and components.
    _destroying.insert(&object);
    MarkStructureDirty();
}

void UiSystem::OnFrameEnd(World& world) {
    // Emptied before the trees are collected again: a new object may get the address of a freed
    // one and must not be taken for it.
    _destroying.clear();
    // The frame's destroys have freed what the trees may still point to: they are collected again
    // now, so that a hit test between frames meets only what is there.
    if (_structureDirty) LayoutNow(world);
}

UiSystem* FindUiSystem(const Component& component) {
    return component.GetWorld().FindSystem<UiSystem>();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // The counter only rises, so between canvases of equal sort order the one added later is drawn
    // on top.
    canvas._enableOrder = ++_enableCounter;
    _canvases.push_back(&canvas);
    MarkStructureDirty();
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(_canvases, &canvas);
    MarkStructureDirty();
}

void UiSystem::SetSafeArea(std::optional<Rect> pixels) {
    _safeArea = pixels;
    MarkLayoutDirty();
}

Rect UiSystem::SafeArea() const {
    // In screen pixels with y down, like the value that is set; without one the whole screen
    // counts as the safe area.
    return _safeArea.value_or(Rect{{0.0f, 0.0f}, _screen});
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> order;
    for (Canvas* canvas : _canvases) {
        // A canvas under another canvas is part of the outer one's tree.
        const GameObject* parent = canvas->GetGameObject().Parent();
        const bool nested = parent && parent->GetComponentInParent<Canvas>() != nullptr;
        if (!nested && canvas->Root()) order.push_back(canvas);
    }
    // World-space canvases come first, so the screen-space ones are drawn over them; sort order
    // counts only within each kind. HitTest walks the trees backwards, so that what is drawn last
    // is hit first.
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        const bool aScreen = a->RenderMode() == CanvasRenderMode::ScreenSpace;
        const bool bScreen = b->RenderMode() == CanvasRenderMode::ScreenSpace;
        if (aScreen != bScreen) return bScreen;
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return a->_enableOrder < b->_enableOrder;
    });
    return order;
}

void UiSystem::CollectTrees() {
    _structureDirty = false;
    // New nodes have no state, clip or hit targets until LayoutTree has run, so collecting forces
    // a layout of every tree.
    _layoutDirty = true;
    _trees.clear();
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        Tree& tree = _trees.emplace_back();
        tree.canvas = canvas;
        // Depth first, parents before children, siblings in order: the drawing order.
        struct Pending {
            GameObject* object;
            int parent;
            std::size_t siblingIndex;
        };
        std::vector<Pending> stack{{&canvas->GetGameObject(), -1, 0}};
        while (!stack.empty()) {
            const Pending next = stack.back();
            stack.pop_back();
            if (!next.object->ActiveInHierarchy() || Destroying(next.object)) continue;
            auto* rect = next.object->GetComponent<RectTransform>();
            // Skipping before the children are pushed leaves out the whole subtree, so elements
            // below an object without an enabled RectTransform are neither drawn nor hit.
            if (!rect || !rect->Enabled() || Destroying(rect)) continue;
            Node node;
            node.rect = rect;
            node.parent = next.parent;
            node.siblingIndex = next.siblingIndex;
            // The index and count include inactive siblings, which get no node, because
            // TreesMatchHierarchy compares them with the real child list.
            node.siblingCount = next.object->Parent() ? next.object->Parent()->ChildCount() : 0;
            const auto usable = [&](auto* component) {
                return component && component->Enabled() && !Destroying(component) ? component : nullptr;
            };
            node.graphic = usable(next.object->GetComponent<Graphic>());
            node.group = usable(next.object->GetComponent<CanvasGroup>());
            node.layout = usable(next.object->GetComponent<LayoutGroup>());
            node.mask = usable(next.object->GetComponent<RectMask>());
            node.follower = usable(next.object->GetComponent<WorldPointFollower>());
            // A follower's target can move without changing the version of any node here, so such
            // a tree is laid out at each LayoutNow.
            tree.follows |= node.follower != nullptr;
            const int index = int(tree.nodes.size());
            tree.nodes.push_back(node);
            // Pushed from last to first, so that the first child is popped first and its subtree
            // is finished before the next sibling.
            for (std::size_t i = next.object->ChildCount(); i-- > 0;)
                stack.push_back({&next.object->Child(i), index, i});
        }
        // A canvas being destroyed, or without its own RectTransform enabled, has no tree.
        if (tree.nodes.empty())
            _trees.pop_back();
        else
            tree.versions.assign(tree.nodes.size(), 0);
    }
}

// Finds nodes that changed parent or place among their siblings, or whose parent has another
// number of children, since the trees were collected. The root is left out, as it has no parent
// node.
bool UiSystem::TreesMatchHierarchy() const {
    for (const Tree& tree : _trees)
        for (std::size_t i = 1; i < tree.nodes.size(); ++i) {
            const Node& node = tree.nodes[i];
            const GameObject& object = node.rect->GetGameObject();
            const GameObject* parent = object.Parent();
            // The order of the tests matters: the child count is compared before Child is called,
            // so the recorded index is still within range.
            if (!parent || parent != &tree.nodes[std::size_t(node.parent)].rect->GetGameObject() ||
                parent->ChildCount() != node.siblingCount || &parent->Child(node.siblingIndex) != &object)
                return false;
        }
    return true;
}

// Can be called several times a frame, since a tree is laid out again only when something it
// depends on has changed.
void UiSystem::LayoutNow(World& world) {
    const RenderSystem* renderer = world.FindSystem<RenderSystem>();
    const Viewport viewport = renderer ? renderer->ScreenViewport() : Viewport{};
    const glm::vec2 screen{viewport.width, viewport.height};
    if (screen != _screen) {
        _screen = screen;
        _layoutDirty = true;
    }
    // Must come before the loop below, because CollectTrees sets the layout flag that the loop
    // reads.
    if (_structureDirty || !TreesMatchHierarchy()) CollectTrees();
    for (Tree& tree : _trees) {
        // A scale or turn set on an element's object, or a world-space canvas that moved or whose
        // camera did, since the last layout.
        bool changed = _layoutDirty || tree.follows;
        // The loop does not stop at the first difference: each version has to be stored, or the
        // next call would see the remaining ones as changed and lay out again.
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            const uint64_t version = tree.nodes[i].rect->GetGameObject().WorldVersion();
            changed |= version != tree.versions[i];
            tree.versions[i] = version;
        }
        if (tree.canvas->RenderMode() == CanvasRenderMode::WorldSpace && renderer)
            changed |= !(renderer->View() == tree.canvas->_view);
        if (changed) LayoutTree(tree, world);
    }
    // Cleared only after the loop, so that each tree has seen the flag.
    _layoutDirty = false;
}

void UiSystem::LayoutTree(Tree& tree, World& world) {
    const RenderSystem* renderer = world.FindSystem<RenderSystem>();
    Canvas& canvas = *tree.canvas;
    canvas._screenSize = _screen;
    RectTransform& root = *tree.nodes.front().rect;
    // Turning y over swaps the edges, so the lower edge comes from max.y. On a screen 1000 pixels
    // high with scale factor 2, safe pixels from y 100 to 1000 become units from 0 to 450.
    const Rect safePixels = SafeArea();
    if (canvas.RenderMode() == CanvasRenderMode::ScreenSpace) {
        canvas._scaleFactor =
            CanvasScaleFactor(_screen, canvas.ReferenceResolution(), canvas.MatchWidthOrHeight());
        // One canvas unit covers as many pixels as the scale factor: a screen 1920 wide at factor
        // 2 is 960 units wide.
        const glm::vec2 size = _screen / canvas._scaleFactor;
        canvas._rect = {{0.0f, 0.0f}, size};
        // Pixels from the top-left, y down, to canvas units from the bottom-left, y up.
        canvas._safeArea = {
            {safePixels.min.x / canvas._scaleFactor, (_screen.y - safePixels.max.y) / canvas._scaleFactor},
            {safePixels.max.x / canvas._scaleFactor, (_screen.y - safePixels.min.y) / canvas._scaleFactor}};
        root._localRect = {-root.Pivot() * size, (glm::vec2(1.0f) - root.Pivot()) * size};
        // The offset places the root's pivot so that its rectangle starts at the canvas's (0, 0).
        // The root's own scale and turn are not used here.
        root._localToCanvas = {glm::mat2(1.0f), root.Pivot() * size};
    } else {
        if (renderer) canvas._view = renderer->View();
        // A world-space root has no parent rectangle to stretch in, so its size delta is its size,
        // with negative values taken as zero.
        const glm::vec2 size = glm::max(root.SizeDelta(), glm::vec2(0.0f));
        root._localRect = {-root.Pivot() * size, (glm::vec2(1.0f) - root.Pivot()) * size};
        // The identity map: in world space the canvas frame has its origin at the root's pivot,
        // not in a corner.
        root._localToCanvas = {};
        canvas._rect = root._localRect;
        canvas._safeArea = canvas._rect;
        canvas._scaleFactor = 1.0f;
        const float metres = canvas.MetresPerUnit();
        const GameObject& object = canvas.GetGameObject();
        glm::mat4 placement = object.LocalToWorld();
        if (canvas.Billboard()) {
            // Turned as the camera is, its face (-Z) looks back at it.
            const Quat& q = canvas._view.pose.rotation;
            placement = glm::scale(glm::translate(glm::mat4(1.0f), object.Position()) *
                                       glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)),
                                   object.LossyScale());
        }
        // The unit scale applies before the object's placement: at 0.01 metres a unit, 100 units
        // make one metre, which the object's own scale then changes.
        canvas._canvasToWorld = placement * glm::scale(glm::mat4(1.0f), glm::vec3(metres, metres, metres));
    }
    root._canvas = &canvas;
    root._invertible = Invert(root._localToCanvas, root._canvasToLocal);
    tree.nodes.front().state = Combine({}, tree.nodes.front().group);

    // Each layout group places its children at once, when its first child comes up.
    std::vector<int>& arrangedFor = _arrangedFor;
    std::vector<Rect>& arranged = _arranged;
    std::vector<glm::vec2>& sizes = _childSizes;
    std::vector<Rect>& placed = _placed;
    std::vector<int>& children = _children;
    // -1 marks a node that no layout group has placed in this run. The rectangles need no
    // clearing, since one is read only after its node was placed. These lists are members, so
    // their memory is used again by the next layout.
    arrangedFor.assign(tree.nodes.size(), -1);
    arranged.resize(tree.nodes.size());
    // Parents stand before their children in the list, so the parent's rectangle, state and clip
    // are final by the time a child reads them.
    for (std::size_t i = 1; i < tree.nodes.size(); ++i) {
        Node& node = tree.nodes[i];
        const Node& parent = tree.nodes[std::size_t(node.parent)];
        RectTransform& rect = *node.rect;
        node.state = Combine(parent.state, node.group);
        Rect inParent;
        if (parent.layout) {
            if (arrangedFor[i] < 0) {
                children.clear();
                sizes.clear();
                // Starting at i is enough, because i is the parent's first child in the list. The
                // parent test picks out the direct children from the deeper nodes that lie between
                // them.
                for (std::size_t k = i; k < tree.nodes.size(); ++k)
                    if (tree.nodes[k].parent == node.parent) {
                        children.push_back(int(k));
                        sizes.push_back(tree.nodes[k].rect->SizeDelta());
                    }
                // Sizes and results are matched to the children by position, so Arrange has to
                // give one rectangle for each size, in the same order.
                parent.layout->Arrange(parent.rect->_localRect, sizes, placed);
                for (std::size_t c = 0; c < children.size(); ++c) {
                    arrangedFor[std::size_t(children[c])] = node.parent;
                    arranged[std::size_t(children[c])] = placed[c];
                }
            }
            inParent = arranged[i];
        } else {
            // Only a direct child of the root can swap the parent's rectangle for the safe area,
            // and only when the root has no layout group.
            Rect parentRect = parent.rect->_localRect;
            if (rect.FitsSafeArea() && node.parent == 0) {
                // The safe area in the root's frame.
                const glm::vec2 offset = root._localToCanvas.offset;
                // The root's frame starts at its pivot, so the offset is taken away: with a root
                // 1000 wide and pivot 0.5, a safe edge at 40 becomes -460. In world space the
                // offset is zero.
                parentRect = {canvas._safeArea.min - offset, canvas._safeArea.max - offset};
            }
            inParent = AnchoredRect(rect, parentRect);
        }
        // Has to run before Place, which turns the moved rectangle into the element's placement,
        // and before any child reads this node's state.
        if (node.follower) Follow(*node.follower, *parent.rect, renderer, inParent, node.state);
        Affine2 local;
        Place(rect, inParent, local, rect._localRect);
        // The element's own map applies first and the parent's second, so the product leads from
        // the element's frame straight to the canvas.
        rect._localToCanvas = parent.rect->_localToCanvas * local;
        rect._invertible = Invert(rect._localToCanvas, rect._canvasToLocal);
        rect._canvas = &canvas;
        node.clip = parent.clip;
        // A mask clips what is below it, not its own element. The clip holds the minimum in x and
        // y and the maximum in z and w; nested masks intersect, so 0 to 100 and 50 to 200 leave 50
        // to 100. Masks that do not overlap leave a minimum above the maximum, which
        // CollectTargets takes as nothing to hit.
        if (parent.mask) {
            const Rect bounds = parent.rect->ScreenRect();
            node.clip = {glm::max(glm::vec2(node.clip), bounds.min),
                         glm::min(glm::vec2(node.clip.z, node.clip.w), bounds.max)};
        }
    }
    CollectTargets(tree);
}

void UiSystem::CollectTargets(Tree& tree) const {
    tree.targets.clear();
    // Runs against the drawing order, so that the first match in HitTest is the topmost element.
    for (auto node = tree.nodes.rbegin(); node != tree.nodes.rend(); ++node) {
        if (!node->graphic || !node->graphic->RaycastTarget() || !node->state.blocksRaycasts) continue;
        const RectTransform& rect = *node->rect;
        // An element squashed to a line or a point has no map back from the canvas, which the
        // exact hit test needs.
        if (!rect._invertible) continue;
        const Rect screen = rect.ScreenRect();
        const Rect bounds{glm::max(screen.min, glm::vec2(node->clip.x, node->clip.y)),
                          glm::min(screen.max, glm::vec2(node->clip.z, node->clip.w))};
        if (bounds.min.x > bounds.max.x || bounds.min.y > bounds.max.y) continue;
        // An element under a group that is not interactable stays a target with the flag off, so
        // it still covers what lies behind it.
        tree.targets.push_back({bounds, &rect, node->state.interactable});
    }
}

// The cheap test against screen bounds comes first. The screen point is projected at most once for
// each tree, and only when some target's bounds contain it.
UiSystem::Hit UiSystem::HitTest(glm::vec2 screen) const {
    for (auto tree = _trees.rbegin(); tree != _trees.rend(); ++tree) {
        std::optional<glm::vec2> point;
        bool projected = false;
        for (const HitTarget& target : tree->targets) {
            if (!target.bounds.Contains(screen)) continue;
            // Within the bounds: the exact test, in the element's frame (it may be turned).
            if (!projected) {
                point = tree->canvas->ScreenToCanvas(screen);
                projected = true;
            }
            // The screen point has no place on this canvas, so none of its targets can be hit and
            // the search goes on with the tree behind.
            if (!point) break;
            const RectTransform& rect = *target.rect;
            if (!rect._localRect.Contains(rect._canvasToLocal.Apply(*point))) continue;
            return {&rect.GetGameObject(), target.interactable};
        }
    }
    return {};
}

GameObject* UiSystem::Raycast(glm::vec2 screen) const {
    return HitTest(screen).object;
}

void UiSystem::OnFrameStart(World& world) {
    // Whether or not a pointer is down: Update reads the rectangles of a window resized since the
    // last frame.
    LayoutNow(world);
    const IInput* input = world.FindSystem<IInput>();
    // Without an input the pointers are processed as an empty list, so that presses still open end
    // as cancelled.
    static const std::vector<Pointer> kNone;
    ProcessPointers(world, input ? std::span<const Pointer>(input->State().pointers)
                                 : std::span<const Pointer>(kNone));
}

void UiSystem::ProcessPointers(World& world, std::span<const Pointer> pointers) {
    // The frame's pointers are a copy: a handler may change the input's state.
    const std::vector<Pointer> frame(pointers.begin(), pointers.end());
    // A press whose pointer is gone without an end (the input was reset) ends as cancelled.
    for (const Press& press : std::vector<Press>(_presses)) {
        // The loop walks a copy of the presses, because dispatching a cancelled pointer erases its
        // press from the list.
        const bool present =
            std::any_of(frame.begin(), frame.end(), [&](const Pointer& p) { return p.id == press.id; });
        if (!present)
            DispatchPointer(world,
                            {press.id, press.lastPosition.x, press.lastPosition.y, PointerPhase::Cancelled});
    }
    for (const Pointer& pointer : frame)
        DispatchPointer(world, pointer);
    // Comes after all pointers, so that both positions of a pinch are from this frame.
    DispatchPinch(world);
}

void UiSystem::DispatchPointer(World& world, const Pointer& pointer) {
    // Each pointer sees the layout and tree as the handlers of the one before left them.
    LayoutNow(world);
    const glm::vec2 position{pointer.x, pointer.y};
    const auto found =
        std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.id == pointer.id; });
    if (pointer.phase == PointerPhase::Began) {
        // There is at most one press for a pointer id, so a new start replaces one that is still
        // there.
        if (found != _presses.end()) _presses.erase(found);
        const Hit hit = HitTest(position);
        // A press on the UI is the UI's, even under a group that is not interactable: the floating
        // joystick must not come up under a button.
        if (hit.object)
            if (IInput* input = world.FindSystem<IInput>()) input->Claim(pointer.id);
        Press press;
        press.id = pointer.id;
        press.pressPosition = press.lastPosition = position;
        press.interactable = hit.interactable;
        // Without an interactable hit the press is stored with no handlers, so its later phases
        // find nobody to call. Each kind of handler is searched for separately and may sit on a
        // different ancestor.
        if (hit.object && hit.interactable) {
            press.pressed = RefTo(*hit.object);
            press.downHandler = RefOrNull(NearestHandler<IPointerDownHandler>(hit.object));
            press.upHandler = RefOrNull(NearestHandler<IPointerUpHandler>(hit.object));
            press.clickHandler = RefOrNull(NearestHandler<IPointerClickHandler>(hit.object));
            press.dragHandler = RefOrNull(NearestHandler<IDragHandler>(hit.object));
        }
        _presses.push_back(press);
        const PointerEventData event{pointer.id, position, position, {0.0f, 0.0f}, hit.object, hit.object};
        Send<IPointerDownHandler>(world, press.downHandler.Get(), "OnPointerDown",
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
        return;
    }
    // A pointer whose start made no press, or whose press is already over, is ignored.
    if (found == _presses.end()) return;
    Press& current = *found;
    PointerEventData event{
        pointer.id,           position, current.pressPosition, position - current.lastPosition, nullptr,
        current.pressed.Get()};
    // Moved on only after the event has taken its delta from the old position.
    current.lastPosition = position;
    if (pointer.phase == PointerPhase::Held) {
        if (event.delta == glm::vec2(0.0f)) return;
        Component* drag = current.dragHandler.Get();
        if (!drag) return;
        event.hit = HitTest(position).object;
        if (!current.dragging) {
            // Measured in a straight line from where the press began, so small movements that stay
            // near that point never add up to a drag.
            if (glm::distance(position, current.pressPosition) < _dragThreshold) return;
            current.dragging = true;
            // From here on the press cannot become a click, even if the pointer returns. A press
            // without a drag handler has returned above, so it can move far and still click.
            current.clickHandler = {};
            GameObject* dragged = &drag->GetGameObject();
            // Copied because `current` refers into the list of presses, which a begin handler may
            // change; it is not used after the call.
            const uint32_t id = current.id;
            SendToObject<IBeginDragHandler>(world, dragged, "OnBeginDrag",
                                            [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
            // A begin handler may have ended the press (a new one for this id cannot come meanwhile).
            if (std::none_of(_presses.begin(), _presses.end(), [&](const Press& p) { return p.id == id; }))
                return;
        }
        Send<IDragHandler>(world, drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(event); });
        return;
    }
    // Ended or cancelled: the press is over before any handler hears of it.
    const Press press = current;
    // The copy above has to come first, since erasing ends the element that `current` refers to.
    _presses.erase(found);
    const bool ended = pointer.phase == PointerPhase::Ended;
    // A cancelled pointer reports no hit and can never click, but the up handler and the end of a
    // drag are still called.
    event.hit = ended ? HitTest(position).object : nullptr;
    Send<IPointerUpHandler>(world, press.upHandler.Get(), "OnPointerUp",
                            [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    if (press.dragging) {
        if (Component* drag = press.dragHandler.Get())
            SendToObject<IEndDragHandler>(world, &drag->GetGameObject(), "OnEndDrag",
                                          [&](IEndDragHandler& h) { h.OnEndDrag(event); });
    } else if (ended && press.clickHandler && event.hit) {
        // Up over the same handler it went down on, and still under an interactable group.
        const Hit now = HitTest(position);
        // Handlers are compared, not objects: going down on a button's label and up on its icon
        // still clicks, while going up on another button does not.
        if (now.interactable && NearestHandler<IPointerClickHandler>(now.object) == press.clickHandler.Get())
            Send<IPointerClickHandler>(world, press.clickHandler.Get(), "OnPointerClick",
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
    }
}

void UiSystem::DispatchPinch(World& world) {
    // The first two presses (in the order they went down) on one pinch handler pinch it.
    std::unordered_map<uint64_t, float> distances;
    for (std::size_t a = 0; a < _presses.size(); ++a) {
        // A press that hit nothing interactable has a null object, gets a null handler and is
        // skipped.
        Component* handler = NearestHandler<IPinchHandler>(_presses[a].pressed.Get());
        if (!handler) continue;
        for (std::size_t b = a + 1; b < _presses.size(); ++b) {
            if (NearestHandler<IPinchHandler>(_presses[b].pressed.Get()) != handler) continue;
            const Press first = _presses[a], second = _presses[b];
            // The first id fills the upper 32 bits and the second the lower, so ids 1 and 2 give
            // 4294967298 and each ordered pair has its own key.
            const uint64_t key = (uint64_t(first.id) << 32) | second.id;
            const float distance = glm::distance(first.lastPosition, second.lastPosition);
            distances[key] = distance;
            const auto before = _pinchDistances.find(key);
            // A pair's first frame only records its distance, as there is nothing to compare with.
            // Later the event carries the ratio to the frame before: from 100 to 150 pixels gives
            // 1.5. An earlier distance of zero is left out because it would be divided by.
            if (before != _pinchDistances.end() && before->second > 0.0f && distance != before->second) {
                const PinchEventData event{first.id, second.id,
                                           (first.lastPosition + second.lastPosition) * 0.5f,
                                           distance / before->second};
                Send<IPinchHandler>(world, handler, "OnPinch", [&](IPinchHandler& h) { h.OnPinch(event); });
            }
            a = _presses.size(); // one pinch a frame
            break;
        }
    }
    // Replacing the whole map forgets pairs that did not pinch this frame, so a pair that comes
    // back starts without an old distance.
    _pinchDistances = std::move(distances);
}

void UiSystem::OnRenderUi(World& world) {
    // Takes in what changed since the pointers were handled, so the drawn rectangles are current.
    LayoutNow(world);
    BuildDrawList();
    if (RenderSystem* renderer = world.FindSystem<RenderSystem>()) renderer->DrawUi(_drawList);
}

void UiSystem::BuildDrawList() {
    _drawList.screenWidth = _screen.x;
    _drawList.screenHeight = _screen.y;
    _drawList.quads.clear();
    _drawList.modelPasses.clear();
    for (const Tree& tree : _trees)
        for (const Node& node : tree.nodes) {
            // Nodes are painted in list order, so later ones lie over earlier ones. Written as a
            // negation, the alpha test also skips a value that is not a number.
            if (!node.graphic || !(node.state.alpha > 0.0f)) continue;
            const RectTransform& rect = *node.rect;
            GraphicPainter painter(rect._localRect, rect._localToCanvas, node.state.alpha, node.clip,
                                   _drawList, *tree.canvas);
            node.graphic->Populate(painter);
        }
}

} // namespace rl::ui
