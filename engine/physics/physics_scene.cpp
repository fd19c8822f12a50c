/*
 * Keeps the Rigidbodies, Colliders and Joints of a world matched with their bodies, shapes and
 * joints in the physics. SyncTransforms carries game code's moves and changes into the physics,
 * AfterStep writes the moved dynamic bodies back to their objects, and DispatchEvents calls the
 * components that listen. World versions of the objects tell the two directions apart: a version
 * that differs from the recorded one means game code moved the object. Each collider belongs to
 * the nearest Rigidbody at or above it, or to a static body of its own when there is none.
 */
#include "engine/physics/physics_scene.h"

#include "engine/assets/content.h"
#include "engine/assets/project_settings.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joints.h"
#include "engine/physics/pose_conversion.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace rl {
namespace {

// A root has depth 0, its grandchild 2. Bodies are sorted by this so that parents come first.
std::size_t DepthOf(const GameObject& object) {
    std::size_t depth = 0;
    for (const GameObject* up = object.Parent(); up; up = up->Parent())
        ++depth;
    return depth;
}

// The components of the object that hear its colliders' events.
void AddReceivers(GameObject& object, std::vector<Component*>& out) {
    // Disabled components are gathered too. DispatchEvents asks whether each is enabled right
    // before its call, as an earlier callback may have changed that.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (dynamic_cast<PhysicsCallbacks*>(&component)) out.push_back(&component);
    }
}

const char* CallbackName(PhysicsEventKind kind) {
    switch (kind) {
    case PhysicsEventKind::TriggerEnter:
        return "OnTriggerEnter";
    case PhysicsEventKind::TriggerStay:
        return "OnTriggerStay";
    case PhysicsEventKind::TriggerExit:
        return "OnTriggerExit";
    case PhysicsEventKind::CollisionEnter:
        return "OnCollisionEnter";
    case PhysicsEventKind::CollisionStay:
        return "OnCollisionStay";
    case PhysicsEventKind::CollisionExit:
        break;
    }
    return "OnCollisionExit";
}

bool IsTriggerEvent(PhysicsEventKind kind) {
    return kind == PhysicsEventKind::TriggerEnter || kind == PhysicsEventKind::TriggerStay ||
           kind == PhysicsEventKind::TriggerExit;
}

// Trigger callbacks get just the other collider, so the Collision may be empty for them.
void Call(PhysicsCallbacks& receiver, PhysicsEventKind kind, Collider& other, const Collision& collision) {
    switch (kind) {
    case PhysicsEventKind::TriggerEnter:
        return receiver.OnTriggerEnter(other);
    case PhysicsEventKind::TriggerStay:
        return receiver.OnTriggerStay(other);
    case PhysicsEventKind::TriggerExit:
        return receiver.OnTriggerExit(other);
    case PhysicsEventKind::CollisionEnter:
        return receiver.OnCollisionEnter(collision);
    case PhysicsEventKind::CollisionStay:
        return receiver.OnCollisionStay(collision);
    case PhysicsEventKind::CollisionExit:
        return receiver.OnCollisionExit(collision);
    }
}

} // namespace

// Slot 0 of _colliders is a placeholder that no collider gets, so a _record of 0 can mean "not
// registered" and every loop over the slots starts at 1.
PhysicsScene::PhysicsScene(IPhysics& physics)
    : _physics(physics)
    , _colliders(1) {
    _layerNames[0] = "Default";
}

PhysicsScene::~PhysicsScene() = default;

PhysicsScene* PhysicsScene::Of(World& world) {
    BulletPhysics* system = world.FindSystem<BulletPhysics>();
    return system ? &system->Scene() : nullptr;
}

PhysicsScene* PhysicsScene::For(Component& component, const char* without) {
    PhysicsScene* scene = Of(component.GetWorld());
    if (!scene) log::Error(&component, "this world has no physics system: {}", without);
    return scene;
}

// [SECTION] Rigidbodies

PhysicsScene::BodyRecord* PhysicsScene::RecordOf(const Rigidbody& rigidbody) {
    // The pointer is good only until _bodies changes: BodyOf may grow it, SyncTransforms may sort
    // it and Remove erases from it.
    for (BodyRecord& record : _bodies)
        if (record.component == &rigidbody) return &record;
    return nullptr;
}

const PhysicsScene::BodyRecord* PhysicsScene::RecordOf(const Rigidbody& rigidbody) const {
    return const_cast<PhysicsScene*>(this)->RecordOf(rigidbody);
}

// Makes the body on the first call, whoever asks. A collider or joint that wakes before its
// Rigidbody thus gets the same body the Rigidbody will use later. For a removed Rigidbody no new
// body is made.
BodyHandle PhysicsScene::BodyOf(Rigidbody& rigidbody) {
    if (!rigidbody._body.IsNull() || rigidbody._gone) return rigidbody._body;
    GameObject& object = rigidbody.GetGameObject();
    BodyDesc desc;
    desc.motion = rigidbody._isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
    // The body starts without a shape; its colliders bring theirs through AddCollider.
    desc.shape = BodyShape::None;
    desc.mass = rigidbody._mass;
    desc.pose = PoseOf(object);
    const BodyHandle body = _physics.CreateBody(desc);
    _physics.SetDynamics(body, rigidbody.Dynamics());
    if (rigidbody._centerOfMass) _physics.SetCenterOfMass(body, ToVec3(*rigidbody._centerOfMass));
    // Out of the simulation until OnEnable.
    _physics.SetBodyEnabled(body, false);
    rigidbody._scene = this;
    rigidbody._body = body;
    // The record starts with the object's present version and pose, so the next SyncTransforms
    // does not take the making for a teleport, and AfterStep writes nothing until the body has
    // really moved.
    _bodies.push_back(
        {&rigidbody, rigidbody.Id(), body, false, object.WorldVersion(), desc.pose, DepthOf(object)});
    if (_bodyByHandle.size() <= body.index) _bodyByHandle.resize(body.index + 1);
    _bodyByHandle[body.index] = &rigidbody;
    _bodiesUnsorted = true;
    // The colliders below it are its parts now, not their own statics' or a body's above it.
    _ownersStale = true;
    return body;
}

void PhysicsScene::SetActive(Rigidbody& rigidbody, bool active) {
    BodyRecord* record = RecordOf(rigidbody);
    if (!record || record->active == active) return;
    record->active = active;
    _physics.SetBodyEnabled(record->body, active);
    _ownersStale = true;
}

// _gone is set before anything else, even without a record, so that FindOwner passes over this
// Rigidbody and BodyOf cannot make it a new body.
void PhysicsScene::Remove(Rigidbody& rigidbody) {
    rigidbody._gone = true;
    BodyRecord* record = RecordOf(rigidbody);
    if (!record) return;
    const BodyHandle body = record->body;
    // Its colliders and joints go with the body; the colliders find another body before the
    // next step, and the joints hold nothing from now on.
    for (std::size_t i = 1; i < _colliders.size(); ++i) {
        // The handles are only forgotten here, since destroying the body takes its colliders
        // along. Marking the record dirty makes SyncCollider look for another owner, perhaps a
        // Rigidbody higher up.
        ColliderRecord& collider = _colliders[i];
        if (!collider.component || collider.owner != &rigidbody) continue;
        if (!collider.handle.IsNull()) _colliderByHandle[collider.handle.index] = {};
        collider.handle = {};
        collider.owner = nullptr;
        collider.dirty = true;
    }
    for (Joint* joint : _joints) {
        // A joint is affected from either end. This comparison needs the Rigidbody's _body still
        // set, which is why it is cleared only further down.
        const BodyHandle connected = joint->_connectedBody ? joint->_connectedBody->_body : BodyHandle{};
        if (joint->_body == body || connected == body) joint->_joint = {};
    }
    _physics.DestroyBody(body);
    _bodyByHandle[body.index] = nullptr;
    // The erase leaves `record` dangling; the code after it works from the copied handle.
    std::erase_if(_bodies, [&](const BodyRecord& r) { return r.component == &rigidbody; });
    rigidbody._body = {};
    _ownersStale = true;
}

// An index may be used again by a later body, so the whole handle must match. An old handle gives
// null and not the newcomer.
Rigidbody* PhysicsScene::RigidbodyOf(BodyHandle handle) const {
    if (handle.index >= _bodyByHandle.size()) return nullptr;
    Rigidbody* rigidbody = _bodyByHandle[handle.index];
    return rigidbody && rigidbody->_body == handle ? rigidbody : nullptr;
}

// [SECTION] Colliders

PhysicsScene::ColliderRecord& PhysicsScene::RecordOf(const Collider& collider) {
    // Valid only for a registered collider; with _record 0 it would hand out the placeholder. The
    // reference does not survive an Add that grows _colliders.
    return _colliders[collider._record];
}

// A second call for a registered collider does nothing. Slots freed by Remove are used again
// before the list grows, and an index stays the same for as long as the collider is registered.
void PhysicsScene::Add(Collider& collider) {
    if (collider._record != 0) return;
    uint32_t index;
    if (_freeColliders.empty()) {
        index = static_cast<uint32_t>(_colliders.size());
        _colliders.emplace_back();
    } else {
        index = _freeColliders.back();
        _freeColliders.pop_back();
    }
    collider._scene = this;
    collider._record = index;
    ColliderRecord& record = _colliders[index];
    record = {};
    record.component = &collider;
    record.id = collider.Id();
    Rehome(record, FindOwner(collider.GetGameObject()));
    record.version = collider.GetGameObject().WorldVersion();
    const PhysicsMaterial* material = collider.UsedMaterial();
    record.materialVersion = material ? material->Version() : 0;
    // Clean even when Rehome could not add the shape: the collider is then tried again after a
    // change of it, its object or its material, or when owners are looked up anew, and not at
    // every step.
    record.dirty = false;
}

// The search starts at the object itself and the nearest Rigidbody wins. With one on a car and one
// on its door, a collider under the door belongs to the door.
Rigidbody* PhysicsScene::FindOwner(const GameObject& object) const {
    for (const GameObject* at = &object; at; at = at->Parent())
        if (Rigidbody* rigidbody = at->GetComponent<Rigidbody>(); rigidbody && !rigidbody->_gone)
            return rigidbody;
    return nullptr;
}

// Fills the description in the frame of the body that carries the collider. With no rotation, a
// body at x = 10 and a collider object at x = 12 with scale 2 and a shape centre at x = 0.5, the
// local position is (12 - 10) + 2 * 0.5 = 3. False means there is no shape to give, and desc is
// then not to be used.
bool PhysicsScene::Describe(ColliderRecord& record, ColliderDesc& desc) const {
    Collider& collider = *record.component;
    if (!collider.DescribeShape(desc)) return false;
    const GameObject& object = collider.GetGameObject();
    // The shape's centre is in the object's own (scaled) frame; the body's frame is its object's,
    // unscaled. Each object's scale is taken along its own axes, without shear.
    const glm::vec3 scale = object.LossyScale();
    glm::vec3 position = object.Position();
    glm::quat rotation = object.Rotation();
    if (record.owner && &record.owner->GetGameObject() != &object) {
        const GameObject& body = record.owner->GetGameObject();
        const glm::quat inverse = glm::inverse(body.Rotation());
        position = inverse * (position - body.Position());
        rotation = inverse * rotation;
    } else {
        // On the body's own object (or a static one's): exactly where the body is, so that a
        // moved body does not send its collider again for a rounding.
        position = glm::vec3(0.0f);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    desc.localPose.position = ToVec3(position + rotation * (scale * ToGlm(desc.localPose.position)));
    desc.localPose.rotation = ToQuat(rotation);
    desc.scale = ToVec3(scale);
    desc.isTrigger = collider._isTrigger;
    desc.layer = collider._layerNumber;
    const PhysicsMaterial* material = collider.UsedMaterial();
    desc.material = material ? material->Surface() : SurfaceMaterial{};
    return true;
}

// The handle is stored beside the slot number so that ColliderOf can tell it from an older handle
// with the same index.
void PhysicsScene::RegisterHandle(ColliderRecord& record) {
    const ColliderHandle handle = record.handle;
    if (_colliderByHandle.size() <= handle.index) _colliderByHandle.resize(handle.index + 1);
    _colliderByHandle[handle.index] = {handle, record.component->_record};
}

// Takes the collider off the body it is on and adds it to the owner's, or to its own static body
// when owner is null. If there is no shape or the physics refuses it, the record keeps the new
// owner but has no handle.
void PhysicsScene::Rehome(ColliderRecord& record, Rigidbody* owner) {
    if (!record.handle.IsNull()) {
        _physics.RemoveCollider(record.handle);
        _colliderByHandle[record.handle.index] = {};
        record.handle = {};
    }
    // The static body is dropped only when a Rigidbody takes over; a collider that stays static
    // uses it again below.
    if (owner && !record.staticBody.IsNull()) {
        _physics.DestroyBody(record.staticBody);
        record.staticBody = {};
    }
    record.owner = owner;
    ColliderDesc desc;
    if (!Describe(record, desc)) return;
    BodyHandle body;
    const GameObject& object = record.component->GetGameObject();
    if (owner) {
        // This may make the Rigidbody's body and so grow _bodies, which means Rehome must not run
        // inside a loop over that list.
        body = BodyOf(*owner);
    } else {
        if (record.staticBody.IsNull()) {
            BodyDesc made;
            made.shape = BodyShape::None;
            made.pose = PoseOf(object);
            record.staticBody = _physics.CreateBody(made);
        } else {
            _physics.SetPose(record.staticBody, PoseOf(object));
        }
        body = record.staticBody;
    }
    try {
        record.handle = _physics.AddCollider(body, desc);
    } catch (const ArgumentError& error) {
        log::Error(record.component, "left out of the physics: {}", error.what());
        return;
    }
    // Stored only after the physics took it, so record.desc is what the physics really holds and
    // SyncCollider can compare against it.
    record.desc = desc;
    RegisterHandle(record);
    // The collider was added afresh, so a disabled one has to be switched off again.
    if (!record.active) _physics.SetColliderEnabled(record.handle, false);
}

// Takes the shape and the static body out of the physics but leaves the record, its owner and its
// slot, so the collider can come back through Rehome once it has a shape again.
void PhysicsScene::Release(ColliderRecord& record) {
    if (!record.handle.IsNull()) {
        _physics.RemoveCollider(record.handle);
        _colliderByHandle[record.handle.index] = {};
    }
    if (!record.staticBody.IsNull()) _physics.DestroyBody(record.staticBody);
    record.handle = {};
    record.staticBody = {};
}

void PhysicsScene::SetActive(Collider& collider, bool active) {
    if (collider._record == 0) return;
    ColliderRecord& record = RecordOf(collider);
    if (record.active == active) return;
    // The flag is kept even without a handle; Rehome applies it when the shape is added later.
    record.active = active;
    if (!record.handle.IsNull()) _physics.SetColliderEnabled(record.handle, active);
}

// Only marks the record. The physics hears of it at the next SyncTransforms, so several changes
// before then cost one update.
void PhysicsScene::Changed(Collider& collider) {
    if (collider._record != 0) RecordOf(collider).dirty = true;
}

// Resetting the record and clearing _record make a second call harmless. The slot goes to the free
// list only after Release has cleared its handle, so no old handle can lead to the slot's next
// user.
void PhysicsScene::Remove(Collider& collider) {
    collider._gone = true;
    if (collider._record == 0) return;
    ColliderRecord& record = RecordOf(collider);
    Release(record);
    record = {};
    _freeColliders.push_back(collider._record);
    collider._record = 0;
}

// Null for a handle that is out of range, outdated, or of a removed or disabled collider.
// DispatchEvents relies on this to notice what callbacks have done.
Collider* PhysicsScene::ColliderOf(ColliderHandle handle) const {
    if (handle.index >= _colliderByHandle.size()) return nullptr;
    const auto& [known, index] = _colliderByHandle[handle.index];
    if (!(known == handle) || index == 0) return nullptr;
    const ColliderRecord& record = _colliders[index];
    return record.active ? record.component : nullptr;
}

void PhysicsScene::SyncCollider(ColliderRecord& record) {
    Collider& collider = *record.component;
    GameObject& object = collider.GetGameObject();
    const uint64_t version = object.WorldVersion();
    const PhysicsMaterial* material = collider.UsedMaterial();
    const uint64_t materialVersion = material ? material->Version() : 0;
    // The usual way out for a collider at rest: not marked, not moved and its material as it was.
    // No description is built.
    if (!record.dirty && version == record.version && materialVersion == record.materialVersion) return;
    // Moved in the hierarchy, maybe out of its body or into another.
    if (version != record.version || record.dirty) {
        Rigidbody* owner = FindOwner(object);
        // After a successful Rehome the description below equals the stored one, so the method
        // ends without a second update.
        if (owner != record.owner || (record.handle.IsNull() && record.active)) Rehome(record, owner);
    }
    record.version = version;
    record.materialVersion = materialVersion;
    record.dirty = false;
    ColliderDesc desc;
    // A collider that has lost its shape, such as a mesh collider whose model is gone, leaves the
    // physics here.
    if (!Describe(record, desc)) return Release(record);
    if (record.handle.IsNull()) return Rehome(record, record.owner);
    // A static body has no Rigidbody record to move it, so it follows its object here. With an
    // owner, only the pose relative to the body matters, and that is part of desc.
    if (!record.owner) _physics.SetPose(record.staticBody, PoseOf(object));
    // A collider on its body's own object has an identity local frame, so moving the body alone
    // ends here with nothing sent.
    if (desc == record.desc) return;
    try {
        _physics.UpdateCollider(record.handle, desc);
        // After a refusal the old description stays, matching what the physics still uses.
        record.desc = desc;
    } catch (const ArgumentError& error) {
        log::Error(record.component, "kept as it was in the physics: {}", error.what());
    }
}

// [SECTION] Joints

void PhysicsScene::Add(Joint& joint) {
    if (std::find(_joints.begin(), _joints.end(), &joint) == _joints.end()) _joints.push_back(&joint);
    joint._scene = this;
    Make(joint);
}

// Makes the joint from scratch and ends any earlier one first, so it serves both waking and
// rebuilding. On every failure the joint is left with null handles and an error in the log.
void PhysicsScene::Make(Joint& joint) {
    if (!joint._joint.IsNull()) _physics.DestroyJoint(joint._joint);
    joint._joint = {};
    joint._body = {};
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (!own || own->_gone) {
        log::Error(&joint, "holds nothing: a joint needs a Rigidbody on its own object");
        return;
    }
    Rigidbody* connected = joint._connectedBody.Get();
    // A connected body that is being destroyed counts as none, so the joint then holds to the
    // world.
    if (connected && connected->_gone) connected = nullptr;
    // The joint holds the bodies where they are now.
    SyncTransforms();
    JointDesc desc;
    desc.kind = joint.Kind();
    desc.body = BodyOf(*own);
    if (connected) desc.connectedBody = BodyOf(*connected);
    // The body's frame is unscaled, so the anchor takes the object's scale: (0, 1, 0) on an object
    // of scale 2 becomes (0, 2, 0).
    desc.anchor = ToVec3(joint.GetGameObject().LossyScale() * joint._anchor);
    desc.axis = ToVec3(joint.LocalAxis());
    try {
        joint._joint = _physics.CreateJoint(desc);
    } catch (const std::exception& error) {
        log::Error(&joint, "holds nothing: {}", error.what());
        return;
    }
    // Remove for a Rigidbody finds its joints by this handle. It and _joint are set before
    // Configure, which may use them to apply limits, springs or motors.
    joint._body = desc.body;
    joint.Configure();
    // A joint can be rebuilt while disabled; it then exists in the physics but holds nothing until
    // SetActive.
    if (!joint.IsActiveAndEnabled()) _physics.SetJointEnabled(joint._joint, false);
}

void PhysicsScene::SetActive(Joint& joint, bool active) {
    // Without a handle there is nothing to switch; Make reads the enabled state itself when the
    // joint is made.
    if (!joint._joint.IsNull()) _physics.SetJointEnabled(joint._joint, active);
}

void PhysicsScene::Remove(Joint& joint) {
    joint._gone = true;
    if (!joint._joint.IsNull()) _physics.DestroyJoint(joint._joint);
    joint._joint = {};
    std::erase(_joints, &joint);
}

// [SECTION] The frame

void PhysicsScene::SyncTransforms() {
    // BodyOf sets the flag for each new body. Depths are then taken anew for all records, as
    // objects may have changed parents since theirs were noted.
    if (_bodiesUnsorted) {
        // Parents before children, so that a child's pose is written after the parent moved it.
        for (BodyRecord& record : _bodies)
            record.depth = DepthOf(record.component->GetGameObject());
        std::stable_sort(_bodies.begin(), _bodies.end(),
                         [](const BodyRecord& a, const BodyRecord& b) { return a.depth < b.depth; });
        _bodiesUnsorted = false;
    }
    if (_ownersStale) {
        // Cleared before the loop and not after it: Rehome can make a body through BodyOf, which
        // sets the flag again, and that request must last until the next call.
        _ownersStale = false;
        for (std::size_t i = 1; i < _colliders.size(); ++i) {
            ColliderRecord& record = _colliders[i];
            if (!record.component) continue;
            Rigidbody* owner = FindOwner(record.component->GetGameObject());
            // A collider without a handle is marked as well, so that SyncCollider below tries it
            // again even though nothing about it changed.
            if (owner != record.owner || record.handle.IsNull()) {
                record.dirty = true;
                if (owner != record.owner) Rehome(record, owner);
            }
        }
    }
    for (BodyRecord& record : _bodies) {
        GameObject& object = record.component->GetGameObject();
        const uint64_t version = object.WorldVersion();
        if (version == record.version) continue;
        // Placed by game code: a teleport for a dynamic body (it keeps its velocities), a move over
        // the coming step for a kinematic one. A teleport is drawn as a jump, never as a slide from
        // where the body was.
        record.version = version;
        _physics.SetPose(record.body, PoseOf(object));
        if (!record.component->_isKinematic) object.MarkPlacementCut();
    }
    // Bodies have their poses by now. This has to be a loop of its own, since SyncCollider may add
    // to _bodies through Rehome.
    for (std::size_t i = 1; i < _colliders.size(); ++i)
        if (_colliders[i].component) SyncCollider(_colliders[i]);
}

// Kinematic bodies are skipped because their objects lead and the physics follows. Records are in
// parent-first order, so a child body's world pose is set after its parent's move and is not
// carried off by it.
void PhysicsScene::AfterStep() {
    bool wrote = false;
    for (BodyRecord& record : _bodies) {
        if (!record.active || record.component->_isKinematic) continue;
        const Pose pose = _physics.GetPose(record.body);
        // A body at rest gives the pose last written, so its object is left alone and its version
        // does not rise.
        if (pose == record.written) continue;
        GameObject& object = record.component->GetGameObject();
        object.SetPosition(ToGlm(pose.position));
        object.SetRotation(ToGlm(pose.rotation));
        record.written = pose;
        wrote = true;
    }
    // Moving an object also changes the versions of those below it, so all records are refreshed
    // once after the last write and not one by one.
    if (wrote) RecordVersions();
}

// The versions the writes left, so that the next step tells them from moves of game code.
void PhysicsScene::RecordVersions() {
    for (BodyRecord& record : _bodies)
        record.version = record.component->GetGameObject().WorldVersion();
    for (std::size_t i = 1; i < _colliders.size(); ++i) {
        ColliderRecord& record = _colliders[i];
        // Static colliders are left out: no body above them was written, so a new version there
        // comes from game code and must still reach SyncCollider.
        if (record.component && record.owner)
            record.version = record.component->GetGameObject().WorldVersion();
    }
}

// Tells both sides of each event, with the two colliders swapped for the second side. Callbacks
// may disable or destroy things, so handles are looked up again and again and no collider is
// trusted from one receiver to the next.
void PhysicsScene::DispatchEvents(World& world) {
    const std::span<const PhysicsEvent> events = _physics.StepEvents();
    const std::span<const PhysicsContact> points = _physics.StepContactPoints();
    std::vector<Component*> receivers;
    std::vector<ContactPoint> contacts;
    for (const PhysicsEvent& event : events) {
        for (int side = 0; side < 2; ++side) {
            const ColliderHandle self = side == 0 ? event.a : event.b;
            const ColliderHandle other = side == 0 ? event.b : event.a;
            Collider* own = ColliderOf(self);
            Collider* theOther = ColliderOf(other);
            // A collider removed or disabled by an earlier callback is named by no later one.
            if (!own || !theOther) break;
            receivers.clear();
            AddReceivers(own->GetGameObject(), receivers);
            // The collider's own object hears first, then its body's. A wheel collider below a car
            // reaches the wheel's components and the car's; when both are one object, the check
            // keeps it from being told twice.
            Rigidbody* body = RecordOf(*own).owner;
            if (body && &body->GetGameObject() != &own->GetGameObject())
                AddReceivers(body->GetGameObject(), receivers);
            // The other side may still have listeners, so only this side is passed over.
            if (receivers.empty()) continue;

            Collision collision;
            if (!IsTriggerEvent(event.kind)) {
                // The contact as this side sees it: the normal toward it, the other's motion.
                const float sign = side == 0 ? 1.0f : -1.0f;
                // One vector serves all events, so the points of the previous side are cleared
                // first. A normal of (0, 1, 0) for side a reaches side b as (0, -1, 0).
                contacts.clear();
                for (const PhysicsContact& point : points.subspan(event.firstPoint, event.pointCount))
                    contacts.push_back({ToGlm(point.point), ToGlm(point.normal) * sign, point.separation});
                collision.collider = theOther;
                collision.rigidbody = RecordOf(*theOther).owner;
                collision.thisCollider = own;
                collision.relativeVelocity = ToGlm(event.relativeVelocity) * sign;
                collision.impulse = ToGlm(event.impulse) * sign;
                collision.contacts = contacts;
            }
            for (Component* receiver : receivers) {
                // The receiver before this one may have removed or disabled either collider; the
                // rest are then not called for this event.
                if (!ColliderOf(self) || !ColliderOf(other)) break;
                if (!receiver->IsActiveAndEnabled()) continue;
                world.InvokeCallback(*receiver, CallbackName(event.kind), [&] {
                    // The cast cannot give null, as AddReceivers took only components that are
                    // PhysicsCallbacks.
                    Call(*dynamic_cast<PhysicsCallbacks*>(receiver), event.kind, *theOther, collision);
                });
            }
        }
    }
}

// Takes an object's whole subtree, or a single component, out of the physics as soon as its
// destruction is asked for. Components that never registered have no _scene and are skipped. A
// later Remove of the same component does nothing more, because its handles and records are
// already cleared.
void PhysicsScene::DestroyRequested(Object& object) {
    std::vector<Component*> components;
    if (auto* gameObject = dynamic_cast<GameObject*>(&object))
        gameObject->GetComponentsInChildren(TypeOf<Component>(), true, components);
    else if (auto* component = dynamic_cast<Component*>(&object))
        components.push_back(component);
    // Joints before the bodies they hold, colliders before the bodies they are parts of.
    for (Component* component : components)
        if (auto* joint = dynamic_cast<Joint*>(component); joint && joint->_scene) Remove(*joint);
    for (Component* component : components)
        if (auto* collider = dynamic_cast<Collider*>(component); collider && collider->_scene)
            Remove(*collider);
    for (Component* component : components)
        if (auto* rigidbody = dynamic_cast<Rigidbody*>(component); rigidbody && rigidbody->_scene)
            Remove(*rigidbody);
}

// [SECTION] Layers

void PhysicsScene::LoadLayers(World& world) {
    if (_layersLoaded) return;
    // Set before the checks below, so that the settings are looked for once only. A world without
    // content or settings keeps the built-in names and the physics' own matrix.
    _layersLoaded = true;
    if (!world.HasContent()) return;
    const auto* settings =
        dynamic_cast<const ProjectSettings*>(world.GetContent().FindLoaded(ProjectSettings::kPath));
    if (!settings) return;
    const PhysicsLayers layers = settings->Layers();
    // Only named layers are copied, so layer 0 stays "Default" unless the settings name it.
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (!layers.names[static_cast<std::size_t>(layer)].empty())
            _layerNames[static_cast<std::size_t>(layer)] = layers.names[static_cast<std::size_t>(layer)];
    _physics.SetCollisionMatrix(layers.matrix);
}

int PhysicsScene::NameToLayer(std::string_view name) {
    LoadLayers(World::Current());
    // Layers are tried from 0 up, so if two share a name the lower number is given.
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (_layerNames[static_cast<std::size_t>(layer)] == name) return layer;
    return -1;
}

std::string PhysicsScene::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw ArgumentOutOfRangeError("layer", "A layer is from 0 to " + std::to_string(kLayerCount - 1) +
                                                   ", not " + std::to_string(layer) + ".");
    LoadLayers(World::Current());
    return _layerNames[static_cast<std::size_t>(layer)];
}

int PhysicsScene::LayerOfField(const Collider& collider, const std::string& name) {
    // Loads from the collider's own world first. NameToLayer would load from the current world,
    // but finds the layers already loaded and goes straight to the lookup.
    LoadLayers(collider.GetWorld());
    const int layer = NameToLayer(name);
    if (layer >= 0) return layer;
    log::Error(&collider,
               "_layer: expected a layer the project settings name, found \"{}\"; the default layer is used",
               name);
    return 0;
}

} // namespace rl
