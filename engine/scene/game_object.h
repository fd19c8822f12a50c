#pragma once
// Scene objects: a name, a place in a transform hierarchy, an active flag and a list of components.
//
// A game object owns its components and its children; a scene owns its root objects. The placement
// (position, rotation, scale relative to the parent) is part of the object itself, so "the
// components of an object" never include a transform. Objects are made by Scene::CreateGameObject
// and go with World::Destroy at the end of the frame.

#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace rl {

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
    glm::vec3 LocalPosition() const { return _localPosition; }
    glm::quat LocalRotation() const { return _localRotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(glm::vec3 position) { _localPosition = position; }
    void SetLocalRotation(glm::quat rotation) { _localRotation = glm::normalize(rotation); }
    void SetLocalScale(glm::vec3 scale) { _localScale = scale; }
    glm::mat4 LocalToWorld() const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);

    // [SECTION] Activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // [SECTION] Components
    template <class T>
    T& AddComponent() {
        return dynamic_cast<T&>(*AddComponentErased(TypeOf<T>()));
    }
    Component& AddComponent(TypeId type);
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

private:
    friend class Scene;
    friend class World;

    GameObject(Scene& scene, std::string name);

    Component* AddComponentErased(TypeId type);
    static void* CastTo(Component* component, TypeId target);
    void SetSceneRecursive(Scene& scene);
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
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
};

} // namespace rl
