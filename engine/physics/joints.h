#pragma once
// Joints between a dynamic Rigidbody on the joint's own object and a connected body, or the world
// when there is none. The anchor is in the object's local frame; where the connected body holds it
// is taken from where the two are when the joint wakes. A joint without a Rigidbody on its object
// does nothing and says so in the log.
//
// HingeJoint: the two turn about one axis through the anchor (a wheel, a door, a see-saw). Its
// angle counts from where the joint was made, in degrees in this API as in designer data:
//
//     {"type": "HingeJoint", "fields": {"_connectedBody": {"ref": "chassis"}, "_axis": [1, 0, 0],
//      "_useSpring": true, "_spring": {"spring": 500, "damper": 20, "targetPosition": 30}}}
//
// Limits hold the angle between min and max; a spring pulls it toward targetPosition (which may
// move every step; a moved target wakes a body at rest); a motor turns it at targetVelocity with
// at most `force`. FixedJoint: the two keep where they are to each other (a welded part).
// Destroying or disabling the component frees the bodies at once.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "platform/physics.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace rl {

class PhysicsScene;

// Degrees, -180 to 180 from where the joint was made.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// A torque of spring * (targetPosition - angle) less damper times the angular speed.
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees
};

struct JointMotor {
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;          // newton metres at most
};

class Joint : public Component {
public:
    // Null: the world.
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    // Makes the joint anew between the two as they are now.
    void SetConnectedBody(Rigidbody* body);
    glm::vec3 Anchor() const { return _anchor; }
    void SetAnchor(glm::vec3 anchor);

    static void Reflect(TypeBuilder<Joint>& t) {
        t.Base<Component>().Field("_connectedBody", &Joint::_connectedBody).Field("_anchor", &Joint::_anchor);
    }

protected:
    Joint() = default;

    virtual JointKind Kind() const = 0;
    virtual glm::vec3 LocalAxis() const { return {1.0f, 0.0f, 0.0f}; }
    // After the joint is made in the physics: the settings of its kind.
    virtual void Configure() {}
    // The joint anew (the connected body, the anchor or the axis changed).
    void Rebuild();
    JointHandle Handle() const { return _joint; }
    IPhysics* Physics() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;

    Ref<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0.0f};

    PhysicsScene* _scene = nullptr;
    JointHandle _joint;
    BodyHandle _body; // its own object's, while the joint holds
    bool _gone = false;
};

class HingeJoint final : public Joint {
public:
    // In the object's local frame.
    glm::vec3 Axis() const { return _axis; }
    void SetAxis(glm::vec3 axis);

    bool UseLimits() const { return _useLimits; }
    void SetUseLimits(bool use);
    JointLimits Limits() const { return _limits; }
    void SetLimits(JointLimits limits);

    bool UseSpring() const { return _useSpring; }
    void SetUseSpring(bool use);
    JointSpring Spring() const { return _spring; }
    void SetSpring(JointSpring spring);

    bool UseMotor() const { return _useMotor; }
    void SetUseMotor(bool use);
    JointMotor Motor() const { return _motor; }
    void SetMotor(JointMotor motor);

    // Degrees from where the joint was made, and degrees per second; 0 while it is not made.
    float Angle() const;
    float Velocity() const;
    // The spring's stiffness as the physics applies it at the world's fixed step: the spring's
    // own, unless it is stiffer than the joined bodies can follow in a step (docs/physics.md),
    // which is warned about, naming the joint, the first time the spring is used; 0 while the
    // joint is not made.
    float EffectiveSpring() const;

    static void Reflect(TypeBuilder<HingeJoint>& t) {
        t.Base<Joint>()
            .Field("_axis", &HingeJoint::_axis)
            .Field("_useLimits", &HingeJoint::_useLimits)
            .Field("_limits", &HingeJoint::_limits)
            .Field("_useSpring", &HingeJoint::_useSpring)
            .Field("_spring", &HingeJoint::_spring)
            .Field("_useMotor", &HingeJoint::_useMotor)
            .Field("_motor", &HingeJoint::_motor)
            .CheckLoaded(&HingeJoint::CheckLoaded);
    }

protected:
    JointKind Kind() const override { return JointKind::Hinge; }
    glm::vec3 LocalAxis() const override { return _axis; }
    void Configure() override;

private:
    // Limits, spring and motor out of range are refused as designer data loads, naming the field.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    bool _useLimits = false;
    JointLimits _limits;
    bool _useSpring = false;
    JointSpring _spring;
    bool _useMotor = false;
    JointMotor _motor;
    float _warnedSpring = 0.0f; // the stiffness last warned about, so that a moving target is quiet
};

class FixedJoint final : public Joint {
public:
    static void Reflect(TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); }

protected:
    JointKind Kind() const override { return JointKind::Fixed; }
};

} // namespace rl
