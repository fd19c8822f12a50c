/*
 * Holds the colliders' designer values and tells the physics scene when they change. A shape
 * setter checks its value, stores it and calls ShapeChanged, which either adds a collider that was
 * left out so far or reports the change to the scene. The scene side gets the geometry through
 * DescribeShape. ShapeProblem applies the setters' own checks to the stored values, as they load
 * and again on waking. Before Awake has found a scene, setters just store, and waking takes up
 * what they left.
 */
#include "engine/physics/collider.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/pose_conversion.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/value_checks.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

namespace rl {
namespace {

std::string Text(glm::vec3 v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// What is wrong with a shape's value, named by its designer field; no message when nothing is.
// Setters refuse what designer data is refused for as it loads.
ContentProblem CentreProblem(glm::vec3 c) {
    if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) return {};
    return {"/_center", "expected finite numbers, found " + Text(c)};
}

ContentProblem SizeProblem(glm::vec3 size) {
    // An empty string means the value passed. One bad side refuses the whole size: [1, 0, 2] is
    // reported as /_size with all three numbers.
    if (AboveZeroProblem(size.x).empty() && AboveZeroProblem(size.y).empty() &&
        AboveZeroProblem(size.z).empty())
        return {};
    return {"/_size", "expected each above 0, found " + Text(size)};
}

// `field` comes without its slash; it is added here because ProblemText cuts the first character
// off.
ContentProblem PositiveProblem(float value, const char* field) {
    std::string problem = AboveZeroProblem(value);
    return problem.empty() ? ContentProblem{} : ContentProblem{std::string("/") + field, std::move(problem)};
}

// The order of the list decides what is reported: a box with a bad centre and a bad size names the
// centre alone.
ContentProblem FirstOf(std::initializer_list<ContentProblem> problems) {
    for (const ContentProblem& problem : problems)
        if (!problem.message.empty()) return problem;
    return {};
}

// Throws before it writes, so a refused value leaves the old one in place and the caller never
// reaches its ShapeChanged.
template <class T>
void Assign(T& field, T value, const ContentProblem& problem, const char* call) {
    if (!problem.message.empty()) ThrowProblem(call, Collider::ProblemText(problem));
    field = value;
}

} // namespace

// [SECTION] Collider

void Collider::Awake() {
    PhysicsScene* scene = PhysicsScene::For(*this, "the collider is left out");
    if (!scene) return;
    // The name becomes a number before Add, so the scene meets the collider with its layer
    // settled. Without a name the number stays as it was: 0, or what SetLayer gave before waking.
    if (!_layer.empty()) _layerNumber = scene->LayerOfField(*this, _layer);
    if (const ContentProblem problem = ShapeProblem(); !problem.message.empty()) {
        log::Error(this, "left out of the physics: {}", ProblemText(problem));
        _scene = scene; // for what it may be given later (a size in range)
        return;
    }
    scene->Add(*this);
}

// Needs a field that starts with its slash: "/_size" gives "_size: expected ...". An empty field
// would make substr throw, so callers come here only with a real problem.
std::string Collider::ProblemText(const ContentProblem& problem) {
    return problem.field.substr(1) + ": " + problem.message;
}

void Collider::CheckShapeLoaded(std::vector<ContentProblem>& problems) {
    if (ContentProblem problem = ShapeProblem(); !problem.message.empty())
        problems.push_back(std::move(problem));
}

void Collider::OnEnable() {
    if (_scene) _scene->SetActive(*this, true);
}

void Collider::OnDisable() {
    if (_scene) _scene->SetActive(*this, false);
}

// The scene lets go of the collider first, while its own material still exists. The shared
// material is left alone, since other colliders may use it.
void Collider::OnDestroy() {
    if (_scene) _scene->Remove(*this);
    if (PhysicsMaterial* instance = _instance.Get()) GetWorld().DestroyAsset(*instance);
}

void Collider::ShapeChanged() {
    if (!_scene || _gone) return;
    // No record means the collider was left out, so a value that mends the shape brings it in. A
    // box that woke with size [0, 1, 1] is added here once SetSize gives it [1, 1, 1].
    if (_record == 0 && ShapeProblem().message.empty()) {
        _scene->Add(*this);
        // OnEnable may have run before there was a record, so the present state is handed over
        // now.
        _scene->SetActive(*this, IsActiveAndEnabled());
        return;
    }
    // A collider whose shape is still in error comes here too, with _record at 0.
    _scene->Changed(*this);
}

// The scene answers once the collider has one; before that the object's parents are searched
// directly, so the call works before waking too.
Rigidbody* Collider::AttachedRigidbody() const {
    return _scene ? _scene->FindOwner(GetGameObject()) : GetGameObject().GetComponentInParent<Rigidbody>();
}

void Collider::SetTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    // Not a change of shape, but the trigger flag, the layer and the material reach the scene by
    // the same path.
    ShapeChanged();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw ArgumentOutOfRangeError("layer", "A layer is from 0 to " + std::to_string(kLayerCount - 1) +
                                                   ", not " + std::to_string(layer) + ".");
    _layerNumber = layer;
    // Code has the last word: a collider told its layer before it wakes keeps it, not the name
    // its designer data gave.
    _layer.clear();
    ShapeChanged();
}

void Collider::SetSharedMaterial(PhysicsMaterial* material) {
    // UsedMaterial prefers the instance, so it has to go for the shared material to count. A
    // reference got earlier from Material() must not be used after this.
    if (PhysicsMaterial* instance = _instance.Get()) GetWorld().DestroyAsset(*instance);
    _instance = nullptr;
    _material = material ? RefTo(*material) : Ref<PhysicsMaterial>();
    ShapeChanged();
}

PhysicsMaterial& Collider::Material() {
    // Later calls return the same instance, so values written to it are kept until
    // SetSharedMaterial drops it.
    if (PhysicsMaterial* instance = _instance.Get()) return *instance;
    PhysicsMaterial& made = GetWorld().CreateAsset<PhysicsMaterial>(DisplayName() + " material");
    // Without a shared material the new one keeps the values a PhysicsMaterial is made with.
    if (const PhysicsMaterial* shared = _material.Get()) made.CopyFrom(*shared);
    // Set before ShapeChanged, so that UsedMaterial already gives the new instance when the scene
    // looks.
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
    Assign(_center, center, CentreProblem(center), "BoxCollider.SetCenter");
    ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
    Assign(_size, size, SizeProblem(size), "BoxCollider.SetSize");
    ShapeChanged();
}

ContentProblem BoxCollider::ShapeProblem() const {
    return FirstOf({CentreProblem(_center), SizeProblem(_size)});
}

// Writes just the fields a box needs; the rest of `desc`, the local rotation included, stays as
// the caller filled it.
bool BoxCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Box;
    // The physics takes half sizes, measured from the centre: a size of [2, 1, 4] becomes [1, 0.5,
    // 2].
    desc.halfExtents = ToVec3(_size * 0.5f);
    desc.localPose.position = ToVec3(_center);
    return true;
}

// [SECTION] Sphere

void SphereCollider::SetCenter(glm::vec3 center) {
    Assign(_center, center, CentreProblem(center), "SphereCollider.SetCenter");
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    Assign(_radius, radius, PositiveProblem(radius, "_radius"), "SphereCollider.SetRadius");
    ShapeChanged();
}

ContentProblem SphereCollider::ShapeProblem() const {
    return FirstOf({CentreProblem(_center), PositiveProblem(_radius, "_radius")});
}

bool SphereCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Sphere;
    desc.radius = _radius;
    desc.localPose.position = ToVec3(_center);
    return true;
}

// [SECTION] Capsule

void CapsuleCollider::SetCenter(glm::vec3 center) {
    Assign(_center, center, CentreProblem(center), "CapsuleCollider.SetCenter");
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    Assign(_radius, radius, PositiveProblem(radius, "_radius"), "CapsuleCollider.SetRadius");
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    Assign(_height, height, PositiveProblem(height, "_height"), "CapsuleCollider.SetHeight");
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    // An enum can hold a number cast from elsewhere, so a value outside the three axes is refused
    // before it is stored.
    const bool known = direction == Axis::X || direction == Axis::Y || direction == Axis::Z;
    Assign(_direction, direction, known ? ContentProblem{} : ContentProblem{"/_direction", "not an Axis"},
           "CapsuleCollider.SetDirection");
    ShapeChanged();
}

// Radius and height are checked each on its own; a height below twice the radius passes, as it
// stands for a ball.
ContentProblem CapsuleCollider::ShapeProblem() const {
    return FirstOf(
        {CentreProblem(_center), PositiveProblem(_radius, "_radius"), PositiveProblem(_height, "_height")});
}

bool CapsuleCollider::DescribeShape(ColliderDesc& desc) const {
    desc.shape = ColliderShape::Capsule;
    desc.radius = _radius;
    // The whole height, end to end, not halved as a box's size is. The default height 2 with
    // radius 0.5 leaves a cylinder 2 - 2 * 0.5 = 1 long between the half balls.
    desc.height = _height;
    desc.axis = _direction;
    desc.localPose.position = ToVec3(_center);
    return true;
}

} // namespace rl
