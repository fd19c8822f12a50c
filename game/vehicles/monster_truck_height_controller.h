#pragma once
// The monster truck's move: the height raises its body on the suspension. Every physics step the
// moving body (the chassis' collider and its drawing) sits _movingBodyMaxOffset × h above where it
// started, between the wheels, which stay on the ground, so the truck clears a step the others
// hit; the parts' centres of mass move from _minLocalCenterOfMassOffset to
// _maxLocalCenterOfMassOffset with it, and the drawn springs stretch up to
// _maxSpringScaleMultiplier. h is clamped to 0 .. 1.
//
// When it first runs it puts every part's centre of mass at _centerOfMass (a point the designer
// places low between the wheels, so the truck stays on them), and takes what it then finds as
// the truck's rest.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/height_controller.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {

class GameObject;

class MonsterTruckHeightController final : public HeightController {
public:
    MonsterTruckHeightController()
        : HeightController(HeightRange::ZeroToOne) {}

    // The parts to move, and the point their centre of mass starts at; the moving body is
    // required, the drawn spring may be left out.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<MonsterTruckHeightController>& t) {
        t.Base<HeightController>()
            .Field("_rigidbodies", &MonsterTruckHeightController::_rigidbodies)
            .Field("_centerOfMass", &MonsterTruckHeightController::_centerOfMass)
            .Field("_minLocalCenterOfMassOffset", &MonsterTruckHeightController::_minLocalCenterOfMassOffset)
            .Field("_maxLocalCenterOfMassOffset", &MonsterTruckHeightController::_maxLocalCenterOfMassOffset)
            .Field("_movingBody", &MonsterTruckHeightController::_movingBody)
            .Field("_movingBodyMaxOffset", &MonsterTruckHeightController::_movingBodyMaxOffset)
            .Field("_spring", &MonsterTruckHeightController::_spring)
            .Field("_maxSpringScaleMultiplier", &MonsterTruckHeightController::_maxSpringScaleMultiplier)
            .CheckLoaded(&MonsterTruckHeightController::CheckLoaded);
    }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    std::vector<Ref<Rigidbody>> _rigidbodies;
    Ref<GameObject> _centerOfMass;
    glm::vec3 _minLocalCenterOfMassOffset{0.0f, 0.0f, 0.0f};
    glm::vec3 _maxLocalCenterOfMassOffset{0.0f, 1.0f, 0.0f};
    Ref<GameObject> _movingBody;
    glm::vec3 _movingBodyMaxOffset{0.0f, 1.0f, 0.0f};
    Ref<GameObject> _spring;
    glm::vec3 _maxSpringScaleMultiplier{1.0f, 2.0f, 1.0f};

    // The rest, taken when it first runs.
    std::vector<glm::vec3> _initialCentersOfMass; // one per part, in _rigidbodies' order
    glm::vec3 _initialMovingBodyPosition{0.0f};
    glm::vec3 _initialSpringScale{1.0f};
};

} // namespace rl
