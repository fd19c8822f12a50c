/*
 * Each physics step reads the hinge's spring, moves its target towards the bend for the current
 * height and inversion, and writes it back.
 */
#include "game/vehicles/middle_hinge_joint.h"

#include "engine/physics/joints.h"
#include "engine/scene/world.h"
#include "game/vehicles/hinge_bend.h"

namespace rl {

void MiddleHingeJoint::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!carHingeJoint) problems.push_back({"/carHingeJoint", "expected the middle hinge, found none"});
}

void MiddleHingeJoint::FixedUpdate() {
    HingeJoint* hinge = carHingeJoint.Get();
    if (!hinge) return;
    // A local copy: the new target takes effect only through SetSpring, and the spring's other
    // settings go back as they were read. Starting from the spring's own target lets the bend go
    // on from where the last step left it.
    JointSpring spring = hinge->Spring();
    spring.targetPosition = StepHingeTarget(spring.targetPosition, Height(), _inversion.Up,
                                            middleJointDownValue, middleJointUpValue, _hingeAngularSpeed,
                                            static_cast<float>(GetWorld().Time().fixedDeltaTime));
    hinge->SetSpring(spring);
}

} // namespace rl
