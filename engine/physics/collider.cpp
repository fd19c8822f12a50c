#include "engine/physics/collider.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pose_conversion.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

namespace rl {
namespace {

bool Positive(float value) {
    return value > 0.0f && std::isfinite(value);
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Text(glm::vec3 v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

void CheckCentre(glm::vec3 centre, const char* call) {
    if (!Finite(centre))
        throw ArgumentError(std::string(call) + ": the centre " + Text(centre) + " is not finite.");
}

void CheckPositive(float value, const char* call, const char* what) {
    if (!Positive(value))
        throw ArgumentError(std::string(call) + ": expected " + what + " above 0, found " +
                            std::to_string(value) + ".");
}

} // namespace

// [SECTION] Collider

void Collider::Awake() {
    PhysicsScene* scene = PhysicsScene::Of(GetWorld());
    if (!scene) {
        log::Error(this, "this world has no physics system: the collider is left out");
        return;
    }
    if (!_layer.empty()) _layerNumber = scene->LayerOfField(*this, _layer);
    if (const std::string problem = ShapeProblem(); !problem.empty()) {
        log::Error(this, "left out of the physics: {}", problem);
        _scene = scene; // for what it may be given later (a size in range)
        return;
    }
    scene->Add(*this);
}

void Collider::OnEnable() {
    if (_scene) _scene->SetActive(*this, true);
}

void Collider::OnDisable() {
    if (_scene) _scene->SetActive(*this, false);
}

void Collider::OnDestroy() {
    if (_scene) _scene->Remove(*this);
    if (PhysicsMaterial* instance = _instance.Get()) GetWorld().DestroyAsset(*instance);
}

void Collider::ShapeChanged() {
    if (!_scene || _gone) return;
    if (_record == 0 && ShapeProblem().empty()) {
        _scene->Add(*this);
        _scene->SetActive(*this, IsActiveAndEnabled());
        return;
    }
    _scene->Changed(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return _scene ? _scene->FindOwner(GetGameObject()) : GetGameObject().GetComponentInParent<Rigidbody>();
}

void Collider::SetTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw ArgumentOutOfRangeError("layer", "A layer is from 0 to " + std::to_string(kLayerCount - 1) +
                                                   ", not " + std::to_string(layer) + ".");
    _layerNumber = layer;
    ShapeChanged();
}

void Collider::SetSharedMaterial(PhysicsMaterial* material) {
    if (PhysicsMaterial* instance = _instance.Get()) GetWorld().DestroyAsset(*instance);
    _instance = nullptr;
    _material = material ? RefTo(*material) : Ref<PhysicsMaterial>();
    ShapeChanged();
}

PhysicsMaterial& Collider::Material() {
    if (PhysicsMaterial* instance = _instance.Get()) return *instance;
    PhysicsMaterial& made = GetWorld().CreateAsset<PhysicsMaterial>(DisplayName() + " material");
    if (const PhysicsMaterial* shared = _material.Get()) made.CopyFrom(*shared);
    _instance = RefTo(made);
    ShapeChanged();
    return made;
}

const PhysicsMaterial* Collider::UsedMaterial() const {
    if (const PhysicsMaterial* instance = _instance.Get()) return instance;
    return _material.Get();
}

// [SECTION] Box

void BoxCollider::SetCenter(glm::vec3 center) {
    CheckCentre(center, "BoxCollider.SetCenter");
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
    if (!(Positive(size.x) && Positive(size.y) && Positive(size.z)))
        throw ArgumentError("BoxCollider.SetSize: expected each size above 0, found " + Text(size) + ".");
    _size = size;
    ShapeChanged();
}

std::string BoxCollider::ShapeProblem() const {
    if (!Finite(_center)) return "_center: expected finite numbers, found " + Text(_center);
    if (!(Positive(_size.x) && Positive(_size.y) && Positive(_size.z)))
        return "_size: expected each above 0, found " + Text(_size);
    return {};
}

bool BoxCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Box;
    desc.halfExtents = ToVec3(_size * 0.5f);
    desc.localPose.position = ToVec3(_center);
    return true;
}

// [SECTION] Sphere

void SphereCollider::SetCenter(glm::vec3 center) {
    CheckCentre(center, "SphereCollider.SetCenter");
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    CheckPositive(radius, "SphereCollider.SetRadius", "a radius");
    _radius = radius;
    ShapeChanged();
}

std::string SphereCollider::ShapeProblem() const {
    if (!Finite(_center)) return "_center: expected finite numbers, found " + Text(_center);
    if (!Positive(_radius)) return fmt::format("_radius: expected a radius above 0, found {}", _radius);
    return {};
}

bool SphereCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Sphere;
    desc.radius = _radius;
    desc.localPose.position = ToVec3(_center);
    return true;
}

// [SECTION] Capsule

void CapsuleCollider::SetCenter(glm::vec3 center) {
    CheckCentre(center, "CapsuleCollider.SetCenter");
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    CheckPositive(radius, "CapsuleCollider.SetRadius", "a radius");
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    CheckPositive(height, "CapsuleCollider.SetHeight", "a height");
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    if (direction != Axis::X && direction != Axis::Y && direction != Axis::Z)
        throw ArgumentError("CapsuleCollider.SetDirection: " + std::to_string(static_cast<int>(direction)) +
                            " is not an Axis.");
    _direction = direction;
    ShapeChanged();
}

std::string CapsuleCollider::ShapeProblem() const {
    if (!Finite(_center)) return "_center: expected finite numbers, found " + Text(_center);
    if (!Positive(_radius)) return fmt::format("_radius: expected a radius above 0, found {}", _radius);
    if (!Positive(_height)) return fmt::format("_height: expected a height above 0, found {}", _height);
    return {};
}

bool CapsuleCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Capsule;
    desc.radius = _radius;
    desc.height = _height;
    desc.axis = _direction;
    desc.localPose.position = ToVec3(_center);
    return true;
}

} // namespace rl
