/*
 * Sizes the wheels from the stored height. Awake records the template sizes and the ends of the
 * growth; after that both a newly stored height and every LateUpdate go through ScaleTo, with
 * height 0 in place of the stored one while obstructed.
 */
#include "game/vehicles/scale_wheels.h"

#include "engine/scene/game_object.h"
#include "game/vehicles/blend.h"
#include "game/vehicles/layer_names.h"
#include "game/vehicles/required_parts.h"
#include "game/vehicles/wheel_room.h"

#include <optional>

namespace rl {

void ScaleWheels::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckRequiredParts(_forwardWheels, "_forwardWheels", "a physical wheel", problems);
    CheckRequiredParts(_checkPoints, "_checkPoints", "a check point", problems);
    // Negated so that NaN is reported as well.
    if (!(_maxScale > 0.0f))
        problems.push_back(
            {"/_maxScale", "expected a growth factor above 0, found " + std::to_string(_maxScale)});
    if (!(_maxObstructionDistance > 0.0f))
        problems.push_back({"/_maxObstructionDistance",
                            "expected a distance above 0, found " + std::to_string(_maxObstructionDistance)});
}

void ScaleWheels::Awake() {
    if (!_forwardWheels.empty() && _forwardWheels.front()) {
        const glm::vec3 scale = _forwardWheels.front()->LocalScale();
        _baseWidth = scale.x;
        _baseScale = scale.y;
    }
    // The visual wheels are optional, and without them the base stays 1. Only the first one's y is
    // read, and ScaleTo gives that size to them all.
    if (!_animWheels.empty() && _animWheels.front()) _animBaseScale = _animWheels.front()->LocalScale().y;
    _maxWheelScale = _baseScale * _maxScale;
    _animMaxScale = _animBaseScale * _maxScale;
    _obstacles = LayerMaskFromNames(_obstacleLayerMask, *this, "_obstacleLayerMask");
}

// Uses the obstruction found by the last LateUpdate, so input under a low ceiling does not make
// the wheels grow until the next check.
void ScaleWheels::OnHeightStored() {
    ScaleTo(_obstructed ? 0.0f : Height());
}

void ScaleWheels::LateUpdate() {
    _obstructed = FindObstruction();
    ScaleTo(_obstructed ? 0.0f : Height());
}

void ScaleWheels::ScaleTo(float height) {
    // While disabled, the wheels keep the size they have.
    if (!Enabled()) return;
    // With a base of 0.5 and _maxScale 2 the end is 1.0, so height 0.5 gives 0.75.
    const float s = Lerp(_baseScale, _maxWheelScale, height);
    for (const Ref<GameObject>& wheel : _forwardWheels)
        if (wheel) wheel->SetLocalScale({_baseWidth, s, s});
    const float a = Lerp(_animBaseScale, _animMaxScale, height);
    for (const Ref<GameObject>& wheel : _animWheels)
        if (wheel) wheel->SetLocalScale(glm::vec3(a));
}

bool ScaleWheels::FindObstruction() const {
    World& world = GetWorld();
    for (const Ref<GameObject>& point : _checkPoints) {
        if (!point) continue;
        const glm::vec3 origin = point->Position();
        const auto distanceTo = [&](glm::vec3 direction) -> std::optional<float> {
            const auto hit = Physics::Raycast(world, origin, direction, _maxObstructionDistance, _obstacles);
            return hit ? std::optional<float>(hit->distance) : std::nullopt;
        };
        // The rl:: is needed because the member IsObstructed() hides the free function. At a
        // distance of 2, hits at 0.8 and 0.9 obstruct (1.7).
        if (rl::IsObstructed(distanceTo(kUp), distanceTo(-kUp), _maxObstructionDistance)) return true;
    }
    return false;
}

} // namespace rl
