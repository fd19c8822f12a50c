/*
 * Computes a righting acceleration from the body's rotation and spin and applies it in each
 * physics step. The base class does so unconditionally with a Multiplier of 1. The derived class
 * overrides the step, measures the lean first, and hands its strength to the shared Stabilize
 * through Multiplier.
 */
#include "game/vehicles/axis_stabilizer.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/stabilizer_math.h"

namespace rl {

void AxisStabilizer::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_rigidbody) problems.push_back({"/_rigidbody", "expected the body to keep upright, found none"});
}

Rigidbody* AxisStabilizer::Body() const {
    return _rigidbody.Get();
}

void AxisStabilizer::FixedUpdate() {
    Stabilize();
}

void AxisStabilizer::Stabilize() {
    Rigidbody* body = Body();
    if (!body) return;
    const StabilizerSettings settings{Axis, Stability, Speed, ProjectTorque, ProjectTorqueOn};
    body->AddTorque(StabilizerAngularAcceleration(settings, body->GetGameObject().Rotation(),
                                                  body->AngularVelocity(), Multiplier),
                    ForceMode::Acceleration);
}

void DotAxisStabilizer::FixedUpdate() {
    const Rigidbody* body = Body();
    if (!body) return;
    const LeanMultiplier lean = LeanMultiplierOf(body->GetGameObject().Up(), _comparedAxis, _maxDot);
    if (!lean.leaning) return;
    // Must be set before Stabilize, which reads it. A value left from an earlier lean does no
    // harm, as the upright case has returned above.
    Multiplier = lean.multiplier;
    Stabilize();
}

} // namespace rl
