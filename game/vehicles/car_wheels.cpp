/*
 * Steps one turning speed for the whole vehicle and writes it to the hinge motors and the visual
 * wheels. Awake gathers the hinges and has to run before OnEnable, since SetMotors reaches only
 * the hinges already gathered.
 */
#include "game/vehicles/car_wheels.h"

#include "engine/physics/joints.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/vehicles/required_parts.h"

namespace rl {

// Leaves _currentSpeed alone, so the wheels move to the new full speed from the one they have,
// starting with the next physics step.
void CarWheels::SetRotationSpeedData(float rotationSpeed, float angularAcceleration,
                                     float angularDeceleration) {
    _wheelRotationSpeed = rotationSpeed;
    _wheelAngularAcceleration = angularAcceleration;
    _wheelAngularDeceleration = angularDeceleration;
}

void CarWheels::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckRequiredParts(forwardWheels, "forwardWheels", "a physical wheel", problems);
    for (std::size_t i = 0; i < forwardWheels.size(); ++i)
        if (forwardWheels[i] && !forwardWheels[i]->GetComponent<HingeJoint>())
            problems.push_back({"/forwardWheels/" + std::to_string(i),
                                "expected a wheel with a HingeJoint to drive it, found \"" +
                                    forwardWheels[i]->Name() + "\" without one"});
}

void CarWheels::Awake() {
    for (const Ref<GameObject>& wheel : forwardWheels)
        if (wheel)
            if (HingeJoint* hinge = wheel->GetComponent<HingeJoint>()) _hinges.push_back(RefTo(*hinge));
}

void CarWheels::OnEnable() {
    SetMotors(true);
}

void CarWheels::OnDisable() {
    SetMotors(false);
}

void CarWheels::SetMotors(bool on) {
    for (const Ref<HingeJoint>& hinge : _hinges)
        if (hinge) hinge->SetUseMotor(on);
}

void CarWheels::FixedUpdate() {
    const float step = static_cast<float>(GetWorld().Time().fixedDeltaTime);
    // Signed degrees per second: a direction of 0.5 at a full speed of 720 asks for 360, before
    // the inversion's sense is applied.
    const float target = _movementDirection * WheelDriveSense(_inversion) * _wheelRotationSpeed;
    _currentSpeed = StepWheelSpeed(_currentSpeed, target, Rates(), step);

    for (const Ref<HingeJoint>& hinge : _hinges) {
        if (!hinge) continue;
        // The motor is read back and only its target changed, so the force set in the template
        // survives.
        JointMotor motor = hinge->Motor();
        motor.targetVelocity = _currentSpeed * _forwardWheelsMultiplier;
        hinge->SetMotor(motor);
    }
    // At 720 degrees per second a step of 0.02 s turns the wheel 14.4 degrees. Multiplying on the
    // right below applies the turn in the wheel's own axes.
    const glm::vec3 turn = glm::radians(_currentSpeed * step * _animWheelsRotationAxis);
    for (const Ref<GameObject>& wheel : animWheels)
        if (wheel) wheel->SetLocalRotation(wheel->LocalRotation() * glm::quat(turn));
}

} // namespace rl
