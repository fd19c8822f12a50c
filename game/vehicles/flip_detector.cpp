/*
 * Sums the body's turn about the side axis while it flies and raises _flipped when the sum reaches
 * _minFlipAngle. Each physics step FixedUpdate looks for ground below the pivot: near ground ends
 * the flight, otherwise the flight time grows and, past the minimum, the turn since the last step
 * is added. The previous rotation, flight time and sum carry over between steps, and nothing is
 * measured once _stopped is set.
 */
#include "game/vehicles/flip_detector.h"

#include "engine/core/frame_time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/frame/entities/entity.h"
#include "game/frame/game_events.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "game/vehicles/layer_names.h"
#include "game/vehicles/vector_conventions.h"

#include <cmath>

namespace rl {
namespace {

// The current body, without making the slot's first one.
ICompositeRigidbody* BodyOf(CarSwitch* carSwitch) {
    if (!carSwitch || !carSwitch->HasCar()) return nullptr;
    return &carSwitch->Car()->Get<ICompositeRigidbody>();
}

// Dropping x projects the forward axis onto the plane the side axis is normal to, so its sideways
// part does not count.
glm::vec3 ForwardInSidePlane(glm::quat rotation) {
    glm::vec3 forward = rotation * kForward;
    forward.x = 0.0f;
    return NormalizedOrZero(forward);
}

} // namespace

void FlipDetector::Reflect(TypeBuilder<FlipDetector>& t) {
    t.Base<Component>()
        .Construct(&FlipDetector::Construct)
        .Field("_minFlightDuration", &FlipDetector::_minFlightDuration)
        .Field("_minFlipAngle", &FlipDetector::_minFlipAngle)
        .Field("_flightDetectionThreshold", &FlipDetector::_flightDetectionThreshold)
        .Field("_groundLayers", &FlipDetector::_groundLayers)
        .CheckLoaded(&FlipDetector::CheckLoaded);
}

void FlipDetector::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!std::isfinite(_minFlightDuration) || _minFlightDuration < 0.0f)
        problems.push_back({"/_minFlightDuration", "expected seconds, 0 or more"});
    // An angle of 0 is refused because any sum would reach it, raising a flip on every counted
    // step.
    if (!std::isfinite(_minFlipAngle) || _minFlipAngle <= 0.0f)
        problems.push_back({"/_minFlipAngle", "expected degrees above 0"});
    if (!std::isfinite(_flightDetectionThreshold) || _flightDetectionThreshold < 0.0f)
        problems.push_back({"/_flightDetectionThreshold", "expected metres, 0 or more"});
}

// Signed degrees from -180 to 180, by the shorter way round: a turn of 200 would read as -160.
// Flips are therefore summed from single physics steps.
float FlipDetector::SideAxisTurn(glm::quat from, glm::quat to) {
    const glm::vec3 a = ForwardInSidePlane(from);
    const glm::vec3 b = ForwardInSidePlane(to);
    // atan2(0, 0) is 0: a forward vector with no direction in the plane turns nothing.
    return glm::degrees(std::atan2(glm::dot(glm::cross(a, b), kRight), glm::dot(a, b)));
}

void FlipDetector::Awake() {
    _ground = LayerMaskFromNames(_groundLayers, *this, "_groundLayers");
}

void FlipDetector::OnEnable() {
    _carSwitch->ActiveCarChanged().Add(GlobalEventHandler::Bind<&FlipDetector::OnActiveCarChanged>(*this));
    GameEvents::LossDecided.Subscribe(GlobalEventHandler::Bind<&FlipDetector::Stop>(*this));
    GameEvents::Lost.Subscribe(GlobalEventHandler::Bind<&FlipDetector::Stop>(*this));
}

void FlipDetector::OnDisable() {
    if (CarSwitch* carSwitch = _carSwitch.Get())
        carSwitch->ActiveCarChanged().Remove(
            GlobalEventHandler::Bind<&FlipDetector::OnActiveCarChanged>(*this));
    GameEvents::LossDecided.Unsubscribe(GlobalEventHandler::Bind<&FlipDetector::Stop>(*this));
    GameEvents::Lost.Unsubscribe(GlobalEventHandler::Bind<&FlipDetector::Stop>(*this));
}

void FlipDetector::OnActiveCarChanged() {
    // The new body's rotation becomes the baseline, so the difference between the two bodies is
    // not taken for a turn.
    if (ICompositeRigidbody* body = BodyOf(_carSwitch.Get())) _previousRotation = body->PrimaryRotation();
    _flightTime = 0.0f;
}

void FlipDetector::FixedUpdate() {
    if (_stopped) return;
    ICompositeRigidbody* body = BodyOf(_carSwitch.Get());
    if (!body) return;
    // The ray has no length limit, and the distance is judged below; hitting no ground at all
    // counts as flying.
    const auto hit = Physics::Raycast(GetWorld(), body->PrimaryPosition(), -kUp, Physics::kInfinity, _ground);
    const glm::quat rotation = body->PrimaryRotation();
    if (hit && hit->distance <= _flightDetectionThreshold) {
        // Followed on the ground too, so a flight is measured from the last grounded rotation.
        _previousRotation = rotation;
        _flightTime = 0.0f;
        return;
    }
    _flightTime += static_cast<float>(GetWorld().Time().fixedDeltaTime);
    // With a minimum of 0.05 s and steps of 0.02 s, the first two steps clear the sum and the
    // third is the first to count. This also drops what an earlier flight left over.
    if (_flightTime < _minFlightDuration) {
        _accumulatedAngle = 0.0f;
    } else {
        // Turns of opposite sense cancel: 100 degrees one way and 40 back leave 60.
        _accumulatedAngle += SideAxisTurn(_previousRotation, rotation);
        if (std::abs(_accumulatedAngle) >= _minFlipAngle) {
            // The excess is dropped, not carried over: at a threshold of 300, a sum of 310
            // restarts from 0. A long flight can raise several flips.
            _accumulatedAngle = 0.0f;
            _flipped.Raise();
        }
    }
    // Updated during the uncounted start of a flight as well, so the first counted step adds only
    // its own turn.
    _previousRotation = rotation;
}

} // namespace rl
