/*
 * Makes the physics enums, joint value structs, material asset and components known to the
 * engine's type system under the string names given here. Enums come first, then each joint struct
 * is defined and given its members, then the material and the components follow. It is one pass of
 * registration calls and returns nothing.
 */
#include "engine/physics/register_physics_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"

namespace rl {

void RegisterPhysicsTypes() {
    // The numbers are written out rather than taken from the enumerators, so they have to agree
    // with the declarations of CombineMode and Axis.
    DefineEnum<CombineMode>("CombineMode", {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
    DefineEnum<Axis>("Axis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    // The single-axis names use plain constants; the last three are scoped enumerators, which do
    // not convert to an integer without the cast.
    DefineEnum<RigidbodyConstraints>(
        "RigidbodyConstraints",
        {{"None", 0},
         {"FreezePositionX", kFreezePositionX},
         {"FreezePositionY", kFreezePositionY},
         {"FreezePositionZ", kFreezePositionZ},
         {"FreezeRotationX", kFreezeRotationX},
         {"FreezeRotationY", kFreezeRotationY},
         {"FreezeRotationZ", kFreezeRotationZ},
         {"FreezePosition", static_cast<int64_t>(RigidbodyConstraints::FreezePosition)},
         {"FreezeRotation", static_cast<int64_t>(RigidbodyConstraints::FreezeRotation)},
         {"FreezeAll", static_cast<int64_t>(RigidbodyConstraints::FreezeAll)}});
    // A hinge's settings as objects: {"min": -30, "max": 30}, {"spring": 500, "damper": 20,
    // "targetPosition": 0}, {"targetVelocity": 360, "force": 50}.
    DefineValueType<JointLimits>("JointLimits");
    // DefineValueType has to come before this call, which attaches members to the type that TypeOf
    // returns. Each string is paired with the field it stands for.
    AddValueStruct(TypeOf<JointLimits>(),
                   {StructMemberOf("min", &JointLimits::min), StructMemberOf("max", &JointLimits::max)});
    DefineValueType<JointSpring>("JointSpring");
    AddValueStruct(TypeOf<JointSpring>(), {StructMemberOf("spring", &JointSpring::spring),
                                           StructMemberOf("damper", &JointSpring::damper),
                                           StructMemberOf("targetPosition", &JointSpring::targetPosition)});
    DefineValueType<JointMotor>("JointMotor");
    AddValueStruct(TypeOf<JointMotor>(), {StructMemberOf("targetVelocity", &JointMotor::targetVelocity),
                                          StructMemberOf("force", &JointMotor::force)});

    DefineType<PhysicsMaterial>("PhysicsMaterial");
    DefineType<Rigidbody>("Rigidbody");
    DefineType<Collider>("Collider");
    DefineType<BoxCollider>("BoxCollider");
    DefineType<SphereCollider>("SphereCollider");
    DefineType<CapsuleCollider>("CapsuleCollider");
    DefineType<MeshCollider>("MeshCollider");
    DefineType<Joint>("Joint");
    DefineType<HingeJoint>("HingeJoint");
    DefineType<FixedJoint>("FixedJoint");
}

} // namespace rl
