#pragma once
// Colliders: the shapes of the physics world. A collider belongs to the nearest Rigidbody on its
// object or above it (AttachedRigidbody), and is one of the parts of that body's shape; one with no
// body above it is static scenery, which its object's placement may still move (a gate on a tween)
// with the physics seeing every move. Its object's scale applies, and may change at run time.
//
// A trigger pushes nothing: it reports what enters, stays in and leaves it (OnTriggerEnter...,
// engine/physics/collision.h), a static one included. A disabled collider, or one on an inactive
// object, is out of the physics; its pairs end without Exit events.
//
// Materials: a collider uses its shared material (designer data: `_material`, a PhysicsMaterial
// asset that many colliders use), or the engine's default (friction 0.6, no bounce) without one.
// Material() gives the collider a copy of its own, from then on used instead: writing to it (mud
// under one wheel) changes no other collider, while a change to the shared asset (a tyre upgrade)
// reaches every collider still using the asset.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/tagged.h"
#include "engine/scene/component.h"
#include "platform/physics.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class PhysicsScene;
class Rigidbody;

class Collider : public Component, public Tagged {
public:
    // The body this collider is a part of, or null for a static one.
    Rigidbody* AttachedRigidbody() const;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);

    // The layer (0 to 31) its object's collisions and queries are filtered by (Physics::NameToLayer,
    // the collision matrix of the project settings). Designer data names it: `"_layer": "Vehicle"`;
    // SetLayer wins over that name, before the collider wakes too.
    int Layer() const { return _layerNumber; }
    void SetLayer(int layer);

    // [SECTION] Material
    // Null: the engine's default.
    PhysicsMaterial* SharedMaterial() const { return _material.Get(); }
    // Uses `material` (null: the default) from now on, dropping an instance Material() made.
    void SetSharedMaterial(PhysicsMaterial* material);
    // This collider's own material: made on the first call as a copy of the shared one (or of
    // the default), and used from then on.
    PhysicsMaterial& Material();
    // What the collider uses now: its instance, else the shared material, else null (default).
    const PhysicsMaterial* UsedMaterial() const;

    // "_size: expected ...", for the log and the setters' errors.
    static std::string ProblemText(const ContentProblem& problem);

    static void Reflect(TypeBuilder<Collider>& t) {
        t.Base<Component>()
            .Field("_isTrigger", &Collider::_isTrigger)
            .Field("_material", &Collider::_material)
            .Field("_layer", &Collider::_layer)
            .Field<std::string>("_tag", &Collider::_tag);
    }

protected:
    Collider() = default;

    // The shape in the object's own frame, unscaled (its centre as localPose.position): the physics
    // scales and places it. False when there is none to give (a mesh collider without its mesh).
    virtual bool DescribeShape(ColliderDesc& desc) const = 0;
    // What is wrong with the shape's designer data (its field, "/_size", and what), or no message:
    // checked as the collider wakes, which leaves a collider in error out of the physics. Box,
    // ball and capsule refuse it as they load (CheckShapeLoaded); a mesh's model is checked as it
    // wakes.
    virtual ContentProblem ShapeProblem() const { return {}; }
    void CheckShapeLoaded(std::vector<ContentProblem>& problems);
    // The shape changed (a size, a radius): the physics takes the new one before its next step.
    void ShapeChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;

    bool _isTrigger = false;
    Ref<PhysicsMaterial> _material;
    std::string _layer; // its name, in designer data; empty: the default layer (0)
    int _layerNumber = 0;
    Ref<PhysicsMaterial> _instance; // made by Material(), destroyed with the collider

    PhysicsScene* _scene = nullptr;
    uint32_t _record = 0; // in the scene's records; 0 for none
    bool _gone = false;
};

// A box around `center`, `size` across (each above 0), in the object's frame.
class BoxCollider final : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    glm::vec3 Size() const { return _size; }
    void SetSize(glm::vec3 size);

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Base<Collider>()
            .Field("_center", &BoxCollider::_center)
            .Field("_size", &BoxCollider::_size)
            .CheckLoaded(&BoxCollider::CheckShapeLoaded);
    }

protected:
    bool DescribeShape(ColliderDesc& desc) const override;
    ContentProblem ShapeProblem() const override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

// A ball; scaled, by the largest of the object's three scales.
class SphereCollider final : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Base<Collider>()
            .Field("_center", &SphereCollider::_center)
            .Field("_radius", &SphereCollider::_radius)
            .CheckLoaded(&SphereCollider::CheckShapeLoaded);
    }

protected:
    bool DescribeShape(ColliderDesc& desc) const override;
    ContentProblem ShapeProblem() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

// A cylinder with half-ball ends, `height` from end to end along `direction` (a height below twice
// the radius is a ball). Scaled: the height by its axis' scale, the radius by the larger other.
class CapsuleCollider final : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    Axis Direction() const { return _direction; }
    void SetDirection(Axis direction);

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Base<Collider>()
            .Field("_center", &CapsuleCollider::_center)
            .Field("_radius", &CapsuleCollider::_radius)
            .Field("_height", &CapsuleCollider::_height)
            .Field("_direction", &CapsuleCollider::_direction)
            .CheckLoaded(&CapsuleCollider::CheckShapeLoaded);
    }

protected:
    bool DescribeShape(ColliderDesc& desc) const override;
    ContentProblem ShapeProblem() const override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _direction = Axis::Y;
};

} // namespace rl
