/*
 * Turns height changes into a target axis and, while that target asks for rotation, applies a
 * pitching torque in each physics step. The height event is listened to only while the component
 * is enabled. The target is kept between events, so the torque goes on without new input.
 */
#include "game/vehicles/moto_rotation.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/car_wheels.h"

namespace rl {

void MotoRotation::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_mainRigidBody)
        problems.push_back({"/_mainRigidBody", "expected the motorcycle's body, found none"});
}

void MotoRotation::Awake() {
    // The first target takes its x from the body's starting direction, since MotoTargetFor carries
    // the previous x over.
    if (_mainRigidBody) _target.axis = _mainRigidBody->GetGameObject().Forward();
}

// Add and Remove both build their handler here, so they name the same method on the same object.
IHeightController::HeightChangedEvent::Handler MotoRotation::HeightChangedHandler() {
    return IHeightController::HeightChangedEvent::Handler::Bind<&MotoRotation::OnHeightChanged>(*this);
}

void MotoRotation::OnEnable() {
    if (_heightController) _heightController->HeightChanged().Add(HeightChangedHandler());
}

void MotoRotation::OnDisable() {
    if (_heightController) _heightController->HeightChanged().Remove(HeightChangedHandler());
}

void MotoRotation::OnHeightChanged(IHeightController& sender) {
    // The drive is sampled only when the height changes; a later change of direction alone leaves
    // the target as it is.
    const float direction = _carWheels ? _carWheels->MovementDirection() : 0.0f;
    _target = MotoTargetFor(_target.axis, direction, sender.Height());
}

void MotoRotation::FixedUpdate() {
    Rigidbody* body = _mainRigidBody.Get();
    if (!_target.rotating || !body) return;
    const float pitch = MotoPitchAcceleration(body->GetGameObject().Forward(), _target.axis, Speed);
    // Turns about the world's x axis, not the bike's own, and Acceleration mode makes the turn
    // independent of the body's mass.
    body->AddTorque(kRight * pitch, ForceMode::Acceleration);
}

} // namespace rl
