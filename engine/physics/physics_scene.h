#pragma once
// The components' side of the physics world: which Rigidbody, collider and joint holds which
// body, collider and joint of IPhysics, and keeping the two in step around each fixed step.
//
// Before a step (and before a query) the placements game code set reach the physics: a body whose
// object moved (its WorldVersion changed since the physics last wrote or read it) is placed there,
// as a teleport for a dynamic body and a move for a kinematic one; a collider whose object moved
// within its body, changed scale, or left for another body (SetParent) is placed or moved over; a
// static collider moved by its transform is placed anew. After the step the simulated poses of
// dynamic bodies go to their objects, parents before children, and the versions they leave are
// recorded. Then the step's events reach the components (engine/physics/collision.h).
//
// Bullet-free: it knows the physics world only through platform/physics.h.

#include "engine/core/object.h"
#include "platform/physics.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Collider;
class Component;
class GameObject;
class Joint;
class Object;
class Rigidbody;
class World;

class PhysicsScene {
public:
    explicit PhysicsScene(IPhysics& physics);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The scene of the world's physics system, or null when it has none.
    static PhysicsScene* Of(World& world);
    // The same for a component as it wakes: without one, an error in the log says what that means
    // for it ("the body does not move").
    static PhysicsScene* For(Component& component, const char* without);

    IPhysics& Physics() const { return _physics; }

    // [SECTION] Components, from their lifecycle
    // Awake makes the body (or a collider's first use of it does, whichever comes first: the
    // colliders of a hierarchy may wake before the body above them).
    BodyHandle BodyOf(Rigidbody& rigidbody);
    void SetActive(Rigidbody& rigidbody, bool active);
    void Remove(Rigidbody& rigidbody);
    void Add(Collider& collider);
    void SetActive(Collider& collider, bool active);
    void Remove(Collider& collider);
    // The collider's shape, trigger flag, layer or material changed: it is sent again before the
    // next step or query.
    void Changed(Collider& collider);
    void Add(Joint& joint);
    // The joint anew between its bodies as they are now.
    void Make(Joint& joint);
    void SetActive(Joint& joint, bool active);
    void Remove(Joint& joint);
    // Its colliders are the Rigidbody's parts from now on: a Rigidbody appeared, went, or its
    // object moved in the hierarchy, so every collider finds its body anew before the next step.
    void HierarchyChanged() { _ownersStale = true; }

    // [SECTION] The frame
    // Placements set since the last step reach the physics.
    void SyncTransforms();
    void BeforeStep() { SyncTransforms(); }
    // The simulated poses of dynamic bodies reach their objects.
    void AfterStep();
    void DispatchEvents(World& world);
    // The bodies, colliders and joints of `object` (and of its subtree) leave the physics now.
    void DestroyRequested(Object& object);

    // [SECTION] Lookups
    // The nearest Rigidbody on the object or above it that has not gone: whose part a collider
    // there is.
    Rigidbody* FindOwner(const GameObject& object) const;
    Collider* ColliderOf(ColliderHandle handle) const;
    Rigidbody* RigidbodyOf(BodyHandle handle) const;

    // [SECTION] Layers
    // The names and the collision matrix of the world's project settings, the first time.
    void LoadLayers(World& world);
    int NameToLayer(std::string_view name);
    std::string LayerToName(int layer);
    // The layer a collider's designer data names; an error naming the object and the field, and
    // the default layer, for one the settings do not know.
    int LayerOfField(const Collider& collider, const std::string& name);

private:
    struct BodyRecord {
        Rigidbody* component = nullptr;
        ObjectId id;
        BodyHandle body;
        bool active = false;
        uint64_t version = 0; // the object's WorldVersion when the physics last placed or read it
        Pose written;         // what the physics last wrote to the object
        std::size_t depth = 0;
    };
    struct ColliderRecord {
        Collider* component = nullptr;
        ObjectId id;
        ColliderHandle handle; // null while it has no shape to give (a mesh collider without a mesh)
        Rigidbody* owner = nullptr;
        BodyHandle staticBody; // its own, when no Rigidbody is above it
        bool active = false;
        bool dirty = true;
        uint64_t version = 0;
        uint64_t materialVersion = 0;
        ColliderDesc desc; // as last sent
    };

    BodyRecord* RecordOf(const Rigidbody& rigidbody);
    const BodyRecord* RecordOf(const Rigidbody& rigidbody) const;
    ColliderRecord& RecordOf(const Collider& collider);
    // The collider's shape, placed in its body (or its static body's) frame; false when it has none.
    bool Describe(ColliderRecord& record, ColliderDesc& desc) const;
    // The collider leaves its body for `owner`'s (null: a static body of its own).
    void Rehome(ColliderRecord& record, Rigidbody* owner);
    void Release(ColliderRecord& record);
    void SyncCollider(ColliderRecord& record);
    void RecordVersions();
    void RegisterHandle(ColliderRecord& record);

    IPhysics& _physics;
    std::vector<BodyRecord> _bodies;        // parents before children
    std::vector<Rigidbody*> _bodyByHandle;  // by BodyHandle index
    std::vector<ColliderRecord> _colliders; // index 0 unused: a collider's record 0 is none
    std::vector<uint32_t> _freeColliders;
    std::vector<std::pair<ColliderHandle, uint32_t>> _colliderByHandle; // by handle index: handle, record
    std::vector<Joint*> _joints;
    bool _ownersStale = false;
    bool _bodiesUnsorted = false;
    bool _layersLoaded = false;
    std::array<std::string, kLayerCount> _layerNames;
};

} // namespace rl
