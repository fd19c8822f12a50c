#pragma once
// Scene objects: a name, a place in a transform hierarchy, an active flag and a list of components.
//
// A game object owns its components and its children; a scene owns its root objects. The placement
// (position, rotation, scale relative to the parent) is part of the object itself, so "the
// components of an object" never include a transform. Objects are made by Scene::CreateGameObject
// and go with World::Destroy at the end of the frame.

#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <concepts>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace rl {

// The world's axes (see GameObject's placement).
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

class Component;
class Scene;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::string DisplayName() const override { return _name; }

    Scene& GetScene() const { return *_scene; }
    World& GetWorld() const;

    // [SECTION] Hierarchy
    GameObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject& Child(std::size_t index) const { return *_children.at(index); }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // Moves the object under `parent` (null: to the roots of its scene), last among its siblings.
    // With worldPositionStays the object keeps its world placement.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject& ancestor) const;

    // [SECTION] Placement
    // Units are metres, seconds and kilograms; angles are radians in code, degrees in designer data.
    //
    // Axes: +X is right, +Y up, +Z forward (kRight, kUp, kForward): a left-handed frame. Rotations
    // use glm's formulas as they are, so in this frame a positive angle turns by the left-hand rule:
    // +90 degrees about Y turns forward into right (a right turn seen from above), about X turns
    // forward into down (nose down, so a negative torque about X lifts a vehicle's nose and a wheel
    // turned positively about its own X rolls forward), about Z turns right into up. The renderer
    // mirrors its projection to match.
    //
    // Designer data gives a rotation as {"euler": [x, y, z]} in degrees: it turns about X first,
    // then Y, then Z, each about the parent's axes (the quaternion Rz * Ry * Rx).
    //
    // A dynamic body's placement belongs to the physics system during its step: game code that sets
    // it then is overwritten. After the step the system copies the simulated pose to the object and
    // records its WorldVersion; from then until the next step the placement is the object's, and a
    // change the system did not make (a teleport, a move of an ancestor) shows as a new version.
    //
    // The world placement is cached: computed when first read after the object or an ancestor
    // changed, so reading it does not walk the parent chain each time. Changing a placement marks
    // the subtree below, once until it is read again.
    glm::vec3 LocalPosition() const { return _localPosition; }
    glm::quat LocalRotation() const { return _localRotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    glm::mat4 LocalToWorld() const { return CachedWorld().localToWorld; }
    glm::vec3 Position() const { return glm::vec3(CachedWorld().localToWorld[3]); }
    glm::quat Rotation() const { return CachedWorld().rotation; }
    glm::vec3 LossyScale() const { return CachedWorld().scale; }
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    // The object's own axes in world space.
    glm::vec3 Right() const { return Rotation() * kRight; }
    glm::vec3 Up() const { return Rotation() * kUp; }
    glm::vec3 Forward() const { return Rotation() * kForward; }
    // Changes whenever the world placement may have: the object or an ancestor was placed or
    // re-parented. Unchanged by anything else, a sibling's move included.
    uint64_t WorldVersion() const { return CachedWorld().version; }
    // Says that the object's present placement is a jump, not motion: whatever draws it between
    // steps starts from here instead of sliding over from where it was. The physics marks a dynamic
    // body that game code placed since the last step (a teleport); game code marks an object it
    // moves step by step itself when it puts it somewhere else (a respawn).
    void MarkPlacementCut();
    // The WorldVersion of the newest placement marked as a cut on the object or an ancestor, 0 for none.
    uint64_t CutVersion() const { return CachedWorld().cut; }

    // [SECTION] Activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // [SECTION] Components
    // A new component of that type. Given an initialiser, `init(component)` sets its fields before
    // anything else sees it: after construction, before Awake and OnEnable (which come at once on
    // an active object of a loaded scene, else when the creation batch ends or the object becomes
    // active) and before this object's component queries find it. An exception escaping `init`
    // reaches the caller and the component is not added: it never woke, so it goes without a
    // callback, and nobody can hold it half-set. A scene load or quit asked for from `init` waits
    // for the end of the frame, as from a callback. The initialiser is called where it is, never
    // copied, so passing a lambda allocates nothing.
    template <class T>
    T& AddComponent() {
        return dynamic_cast<T&>(*AddComponentErased(TypeOf<T>(), {}));
    }
    template <class T, std::invocable<T&> Init>
    T& AddComponent(Init&& init) {
        const auto pointer = std::addressof(init);
        return dynamic_cast<T&>(*AddComponentErased(TypeOf<T>(), InitialiserOf<T>(pointer)));
    }
    Component& AddComponent(TypeId type);
    template <std::invocable<Component&> Init>
    Component& AddComponent(TypeId type, Init&& init) {
        const auto pointer = std::addressof(init);
        return *AddComponentErased(type, InitialiserOf<Component>(pointer));
    }
    std::size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(std::size_t index) const { return *_components.at(index); }

    // Queries by assignable type: the type itself, a subclass or an implementer. "InChildren" means
    // this object and its descendants, depth first; "InParent" this object and its ancestors,
    // nearest first. Inactive objects are skipped unless includeInactive.
    Component* GetComponent(TypeId type) const;
    void GetComponents(TypeId type, std::vector<Component*>& out) const;
    Component* GetComponentInChildren(TypeId type, bool includeInactive = false) const;
    void GetComponentsInChildren(TypeId type, bool includeInactive, std::vector<Component*>& out) const;
    Component* GetComponentInParent(TypeId type, bool includeInactive = false) const;

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(CastTo(GetComponent(TypeOf<T>()), TypeOf<T>()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(CastTo(GetComponentInChildren(TypeOf<T>(), includeInactive), TypeOf<T>()));
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(CastTo(GetComponentInParent(TypeOf<T>(), includeInactive), TypeOf<T>()));
    }

    // [SECTION] Capacity
    // Room for this many components and children in all, for a builder that knows the final counts
    // (a template's copy), so that neither list grows step by step while it is filled.
    void Reserve(std::size_t components, std::size_t children);

private:
    friend class Scene;
    friend class World;

    GameObject(Scene& scene, std::string name);

    // The caller's initialiser, reached through a pointer to it (a lambda's address, or a function
    // pointer) that lives in AddComponent's frame: nothing is copied.
    struct Initialiser {
        void (*call)(const void* pointer, Component& made) = nullptr;
        const void* pointer = nullptr;
    };
    template <class T, class Pointer>
    static Initialiser InitialiserOf(const Pointer& pointer) {
        return {[](const void* p, Component& made) {
                    (**static_cast<const Pointer*>(p))(dynamic_cast<T&>(made));
                },
                &pointer};
    }
    Component* AddComponentErased(TypeId type, Initialiser init);
    static void* CastTo(Component* component, TypeId target);
    void SetSceneRecursive(Scene& scene);
    struct WorldPlacement {
        glm::mat4 localToWorld{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        uint64_t version = 0;
        uint64_t cut = 0;
    };
    const WorldPlacement& CachedWorld() const {
        if (_worldStale) RefreshWorld();
        return _world;
    }
    void RefreshWorld() const;
    void PlacementChanged();
    void MarkWorldStale();
    void RefreshActiveInHierarchy();
    std::vector<std::unique_ptr<GameObject>>& SiblingList();

    std::string _name;
    Scene* _scene;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // When the own placement or the parent last changed, from one counter that only goes up: the
    // world version is the newest of these along the parent chain.
    uint64_t _placementStamp;
    // The world version MarkPlacementCut saw, 0 until it is called.
    uint64_t _cutStamp = 0;
    // Stale implies every descendant is stale too, so marking stops at the first stale one.
    mutable bool _worldStale = true;
    mutable WorldPlacement _world;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
};

} // namespace rl
