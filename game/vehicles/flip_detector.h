#pragma once
// Counts flips of the slot's vehicle: a full turn about the world's side axis while airborne. Every
// physics step it casts a ray straight down from the current body; with ground no further than
// _flightDetectionThreshold below, the vehicle is grounded. In the air, the turn of the body's
// forward vector in the world's y-z plane adds up (signed, so a turn and its way back cancel),
// except during the first _minFlightDuration of a flight; a total of _minFlipAngle either way is
// one flip. A new body (a vehicle switch in the air) starts a new flight from its own rotation.
//
// Once the attempt is lost nothing counts any more, from the fatal touch on (a delayed loss is
// decided there): a wreck spun by its explosion is no flip.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl {

class CarSwitch;

class FlipDetector final : public Component {
public:
    void Construct(Ref<CarSwitch> carSwitch) { _carSwitch = carSwitch; }

    // The signed turn (degrees, about the world's x axis) from the forward vector of `from` to
    // that of `to`, both seen in the y-z plane; 0 when either points along the x axis.
    static float SideAxisTurn(glm::quat from, glm::quat to);

    ListenerList<>& Flipped() { return _flipped; }
    bool IsStopped() const { return _stopped; }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<FlipDetector>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void OnActiveCarChanged();
    void Stop() { _stopped = true; }

    float _minFlightDuration = 0.15f;
    float _minFlipAngle = 300.0f;
    float _flightDetectionThreshold = 0.5f;
    std::vector<std::string> _groundLayers;

    Ref<CarSwitch> _carSwitch;
    LayerMask _ground;
    float _accumulatedAngle = 0.0f;
    float _flightTime = 0.0f;
    glm::quat _previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _stopped = false;
    ListenerList<> _flipped;
};

} // namespace rl
