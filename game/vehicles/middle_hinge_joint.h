#pragma once
// The hinged vehicle's move: the height bends it at its middle hinge. Every physics step the
// hinge spring's target moves towards the bend the height asks for (middleJointDownValue degrees
// at height 0, middleJointUpValue at height 1), at most _hingeAngularSpeed degrees per second,
// and the spring (its strength and damper as the template sets them) pulls the two halves after
// it. Upside down the bend is mirrored, so it still folds towards the ground. h is clamped to
// 0 .. 1.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/joints.h"
#include "game/vehicles/height_controller.h"
#include "game/vehicles/inversion.h"

#include <vector>

namespace rl {

class MiddleHingeJoint final : public HeightController, public IInvertible {
public:
    MiddleHingeJoint()
        : HeightController(HeightRange::ZeroToOne) {}

    InversionData GetInversionData() const override { return _inversion; }
    void SetInversionData(InversionData data) override { _inversion = data; }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<MiddleHingeJoint>& t) {
        t.Base<HeightController>()
            .Implements<IInvertible>()
            .Field("carHingeJoint", &MiddleHingeJoint::carHingeJoint)
            .Field("_hingeAngularSpeed", &MiddleHingeJoint::_hingeAngularSpeed)
            .Field("middleJointUpValue", &MiddleHingeJoint::middleJointUpValue)
            .Field("middleJointDownValue", &MiddleHingeJoint::middleJointDownValue)
            .CheckLoaded(&MiddleHingeJoint::CheckLoaded);
    }

protected:
    void FixedUpdate() override;

private:
    Ref<HingeJoint> carHingeJoint;
    float _hingeAngularSpeed = 90.0f;
    float middleJointUpValue = 0.0f;
    float middleJointDownValue = 100.0f;

    InversionData _inversion;
};

} // namespace rl
