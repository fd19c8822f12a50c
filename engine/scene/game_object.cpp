/*
 * Keeps the tree of scene objects, in which a parent, or the scene for a root, owns each object.
 * Placement is stored relative to the parent and its world form is cached: a change marks the
 * subtree stale, and RefreshWorld rebuilds from the parent's placement. Activity is instead pushed
 * down the tree at once, and SetParent and SetActive compare it before and after to decide whether
 * the world must wake or disable the subtree. A component is made from its type, set up by its
 * initialiser, attached, and only then woken.
 */
#include "engine/scene/game_object.h"

#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace rl {
namespace {

// Main thread only, like every placement change.
uint64_t g_lastPlacementStamp = 0;

} // namespace

GameObject::GameObject(Scene& scene, std::string name)
    : _name(std::move(name))
    , _scene(&scene)
    , _placementStamp(++g_lastPlacementStamp) {}

// Components go before children (members are destroyed in reverse order of declaration, and
// _components is declared last); both only release memory here: callbacks ran before.
GameObject::~GameObject() = default;

World& GameObject::GetWorld() const {
    return _scene->GetWorld();
}

// [SECTION] Hierarchy

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    return _parent ? _parent->_children : _scene->_roots;
}

std::size_t GameObject::SiblingIndex() const {
    auto& siblings = const_cast<GameObject*>(this)->SiblingList();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == this; });
    return static_cast<std::size_t>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = SiblingList();
    std::size_t from = SiblingIndex();
    // An index past the end means the last place. The list holds at least this object, so size() -
    // 1 cannot wrap.
    index = std::min(index, siblings.size() - 1);
    // Rotating shifts the siblings in between by one and keeps their order: in A B C D, moving A
    // to 2 gives B C A D, and moving D to 1 gives A D B C.
    if (from < index)
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + index + 1);
    else if (from > index)
        std::rotate(siblings.begin() + index, siblings.begin() + from, siblings.begin() + from + 1);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = _parent; p; p = p->_parent)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle would cut the subtree off from the scene's roots and leave walks up the parents
    // without an end.
    if (parent && (parent == this || parent->IsChildOf(*this)))
        throw InvalidOperationError("SetParent: '" + _name + "' cannot be moved under its own descendant '" +
                                    parent->Name() + "'.");
    // Read before the move, while the world placement still comes from the old parent.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();

    auto& oldSiblings = SiblingList();
    auto it =
        std::find_if(oldSiblings.begin(), oldSiblings.end(), [&](const auto& s) { return s.get() == this; });
    // Ownership is held here between the two lists, so erasing the emptied slot does not destroy
    // the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    oldSiblings.erase(it);
    _parent = parent;
    Scene& newScene = parent ? parent->GetScene() : *_scene;
    (parent ? parent->_children : newScene._roots).push_back(std::move(self));
    if (&newScene != _scene) SetSceneRecursive(newScene);

    // Needed even if the local values stay the same, because under a new parent they give another
    // world placement.
    PlacementChanged();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // Divided per axis: a world scale of 2 under a parent scale of 4 becomes a local 0.5.
        SetLocalScale(scale / parentScale);
    }

    bool wasActive = _activeInHierarchy;
    RefreshActiveInHierarchy();
    if (!wasActive && _activeInHierarchy && _scene->IsLoaded() && !GetWorld().InBatch()) {
        GameObject* roots[] = {this};
        GetWorld().WakeSubtrees(roots);
    } else if (wasActive && !_activeInHierarchy) {
        GetWorld().DisableSubtree(*this);
    }
}

void GameObject::SetSceneRecursive(Scene& scene) {
    _scene = &scene;
    for (auto& child : _children)
        child->SetSceneRecursive(scene);
}

// [SECTION] Placement

void GameObject::PlacementChanged() {
    _placementStamp = ++g_lastPlacementStamp;
    MarkWorldStale();
}

void GameObject::MarkWorldStale() {
    // Stopping here relies on a rule: below a stale object, all descendants are stale already. Ten
    // moves without a read in between thus walk the subtree once.
    if (_worldStale) return;
    _worldStale = true;
    for (auto& child : _children)
        child->MarkWorldStale();
}

void GameObject::RefreshWorld() const {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    if (_parent) {
        const WorldPlacement& parent = _parent->CachedWorld();
        _world.localToWorld = parent.localToWorld * local;
        _world.rotation = parent.rotation * _localRotation;
        _world.scale = parent.scale * _localScale;
        // The newest stamp along the chain, so the version also rises when an ancestor moves:
        // parent 12 and own 7 give 12.
        _world.version = std::max(parent.version, _placementStamp);
        _world.cut = std::max(parent.cut, _cutStamp);
    } else {
        _world = {local, _localRotation, _localScale, _placementStamp, _cutStamp};
    }
    _worldStale = false;
}

void GameObject::MarkPlacementCut() {
    _cutStamp = WorldVersion();
    // The cut reaches the descendants through their cached placements.
    MarkWorldStale();
}

void GameObject::SetLocalPosition(glm::vec3 position) {
    _localPosition = position;
    PlacementChanged();
}

void GameObject::SetLocalRotation(glm::quat rotation) {
    // mat4_cast expects a unit quaternion; another length would distort the matrix.
    _localRotation = glm::normalize(rotation);
    PlacementChanged();
}

void GameObject::SetLocalScale(glm::vec3 scale) {
    _localScale = scale;
    PlacementChanged();
}

void GameObject::SetPosition(glm::vec3 position) {
    // The w of 1 makes the inverse undo the parent's translation too: world x 7 under an
    // unrotated, unscaled parent at x 5 gives local x 2.
    SetLocalPosition(_parent ? glm::vec3(glm::inverse(_parent->LocalToWorld()) * glm::vec4(position, 1.0f))
                             : position);
}

void GameObject::SetRotation(glm::quat rotation) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

// [SECTION] Activity

void GameObject::RefreshActiveInHierarchy() {
    // Looks only at the direct parent, whose value must be right already, so an object is settled
    // before its children.
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (auto& child : _children)
        child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool wasActive = _activeInHierarchy;
    // Under an inactive parent the new flag is stored, but _activeInHierarchy stays false and the
    // world is not called.
    _activeSelf = active;
    RefreshActiveInHierarchy();
    World& world = GetWorld();
    if (!wasActive && _activeInHierarchy && _scene->IsLoaded() && !world.InBatch()) {
        GameObject* roots[] = {this};
        world.WakeSubtrees(roots);
    } else if (wasActive && !_activeInHierarchy) {
        world.DisableSubtree(*this);
    }
}

// [SECTION] Components

Component* GameObject::AddComponentErased(TypeId type, Initialiser init) {
    if (!type || !type->registered || !type->isComponent || !type->createObject)
        throw ArgumentError("AddComponent: " + (type ? type->name : std::string("null")) +
                            " is not a registered component type that can be made.");
    auto refuseSecond = [&] {
        if (type->uniquePerObject && GetComponent(type))
            throw InvalidOperationError("AddComponent: '" + _name + "' already has a " + type->name +
                                        "; an object carries at most one.");
    };
    refuseSecond();
    Object* made = type->createObject();
    ObjectAccess::SetType(*made, type);
    // Owned from here on, so an exception from the initialiser or the second check frees the
    // component before it is attached.
    std::unique_ptr<Component> component(dynamic_cast<Component*>(made));
    component->_gameObject = this;
    World& world = GetWorld();
    if (init.call) {
        // Counted as callback code: a scene load or quit done at once would free this object under
        // the initialiser.
        ++world._callbackDepth;
        try {
            init.call(init.pointer, *component);
        } catch (...) {
            --world._callbackDepth;
            throw;
        }
        --world._callbackDepth;
        refuseSecond(); // the initialiser may have added one itself
    }
    // Refers to the component itself, not to its slot, so it stays valid if waking adds more
    // components and the vector grows.
    Component& added = *_components.emplace_back(std::move(component));
    if (_activeInHierarchy && _scene->IsLoaded() && !world.InBatch()) world.WakeComponent(added);
    return &added;
}

Component& GameObject::AddComponent(TypeId type) {
    return *AddComponentErased(type, {});
}

void* GameObject::CastTo(Component* component, TypeId target) {
    // The cast to void* gives the address of the complete object, which may differ from that of
    // its Component base.
    return component ? rl::CastTo(dynamic_cast<void*>(component), component->Type(), target) : nullptr;
}

Component* GameObject::GetComponent(TypeId type) const {
    for (const auto& component : _components)
        if (IsAssignable(component->Type(), type)) return component.get();
    return nullptr;
}

void GameObject::GetComponents(TypeId type, std::vector<Component*>& out) const {
    for (const auto& component : _components)
        if (IsAssignable(component->Type(), type)) out.push_back(component.get());
}

Component* GameObject::GetComponentInChildren(TypeId type, bool includeInactive) const {
    // Ends the search for the whole subtree, since nothing below an inactive object is active in
    // the hierarchy.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (Component* own = GetComponent(type)) return own;
    for (const auto& child : _children)
        if (Component* found = child->GetComponentInChildren(type, includeInactive)) return found;
    return nullptr;
}

void GameObject::GetComponentsInChildren(TypeId type, bool includeInactive,
                                         std::vector<Component*>& out) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(type, out);
    for (const auto& child : _children)
        child->GetComponentsInChildren(type, includeInactive, out);
}

Component* GameObject::GetComponentInParent(TypeId type, bool includeInactive) const {
    // An inactive object is skipped rather than ending the search, because its parent may still be
    // active.
    for (const GameObject* p = this; p; p = p->_parent)
        if (includeInactive || p->_activeInHierarchy)
            if (Component* found = p->GetComponent(type)) return found;
    return nullptr;
}

// [SECTION] Capacity

void GameObject::Reserve(std::size_t components, std::size_t children) {
    _components.reserve(components);
    _children.reserve(children);
}

} // namespace rl
