/*
 * Records the truck's rest once in Start, then places the body, the centres of mass and the drawn
 * spring from that rest in every physics step. Working from the rest rather than from the current
 * values keeps the offsets from piling up step after step.
 */
#include "game/vehicles/monster_truck_height_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/blend.h"
#include "game/vehicles/required_parts.h"

#include <algorithm>

namespace rl {

void MonsterTruckHeightController::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckRequiredParts(_rigidbodies, "_rigidbodies", "a part", problems);
    if (!_centerOfMass)
        problems.push_back({"/_centerOfMass", "expected the truck's centre of mass, found none"});
    if (!_movingBody) problems.push_back({"/_movingBody", "expected the body that rises, found none"});
}

void MonsterTruckHeightController::Start() {
    // Without a marker the controller's own object gives the point.
    const glm::vec3 centre = _centerOfMass ? _centerOfMass->Position() : GetGameObject().Position();
    for (const Ref<Rigidbody>& body : _rigidbodies) {
        if (!body) {
            // A placeholder for the missing part keeps both lists in step, as FixedUpdate pairs
            // them by index.
            _initialCentersOfMass.emplace_back(0.0f);
            continue;
        }
        // The body's local frame without its scale, as centres of mass are given.
        const GameObject& object = body->GetGameObject();
        // For an unrotated part at y = 1 and a centre at y = 0.4, the local centre of mass is y =
        // -0.6.
        body->SetCenterOfMass(glm::inverse(object.Rotation()) * (centre - object.Position()));
        _initialCentersOfMass.push_back(body->CenterOfMass());
    }
    if (_movingBody) _initialMovingBodyPosition = _movingBody->LocalPosition();
    if (_spring) _initialSpringScale = _spring->LocalScale();
}

void MonsterTruckHeightController::FixedUpdate() {
    const float h = std::clamp(Height(), 0.0f, 1.0f);
    if (_movingBody) _movingBody->SetLocalPosition(_initialMovingBodyPosition + _movingBodyMaxOffset * h);
    const glm::vec3 offset = Lerp(_minLocalCenterOfMassOffset, _maxLocalCenterOfMassOffset, h);
    // The offset is added in each part's own local frame, so a part mounted at another angle
    // shifts along its own axes.
    for (std::size_t i = 0; i < _rigidbodies.size() && i < _initialCentersOfMass.size(); ++i)
        if (Rigidbody* body = _rigidbodies[i].Get()) body->SetCenterOfMass(_initialCentersOfMass[i] + offset);
    // The multiplier works on each component: at h = 0.5 with the default (1, 2, 1), the spring is
    // 1.5 times its rest height.
    if (_spring)
        _spring->SetLocalScale(_initialSpringScale * Lerp(glm::vec3(1.0f), _maxSpringScaleMultiplier, h));
}

} // namespace rl
