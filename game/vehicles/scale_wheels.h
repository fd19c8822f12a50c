#pragma once
// The growing wheels' move: the height grows the wheels from their size in the template (height
// 0) to _maxScale times it (height 1), the physical wheels' diameter only (their width stays),
// the visual ones all over. The height is stored as given; the growth clamps it.
//
// Under a low ceiling the wheels would wedge the vehicle: every frame, after the updates, each
// check point casts a ray up and one down, _maxObstructionDistance long, against the obstacle
// layers, and where the two hit closer together than that the wheels shrink to their template
// size at once. As soon as there is room again they grow back to the stored height, without a
// new input.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "game/vehicles/height_controller.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace rl {

class GameObject;

class ScaleWheels final : public HeightController {
public:
    ScaleWheels()
        : HeightController(HeightRange::Unclamped) {}

    bool IsObstructed() const { return _obstructed; }

    // At least one physical wheel (its size is the base of the growth) and one check point; a
    // growth factor and a ray length above 0.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<ScaleWheels>& t) {
        t.Base<HeightController>()
            .Field("_forwardWheels", &ScaleWheels::_forwardWheels)
            .Field("_animWheels", &ScaleWheels::_animWheels)
            .Field("_maxScale", &ScaleWheels::_maxScale)
            .Field("_maxObstructionDistance", &ScaleWheels::_maxObstructionDistance)
            .Field("_obstacleLayerMask", &ScaleWheels::_obstacleLayerMask)
            .Field("_checkPoints", &ScaleWheels::_checkPoints)
            .CheckLoaded(&ScaleWheels::CheckLoaded);
    }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnHeightStored() override;

private:
    void ScaleTo(float height);
    bool FindObstruction() const;

    std::vector<Ref<GameObject>> _forwardWheels;
    std::vector<Ref<GameObject>> _animWheels;
    float _maxScale = 2.0f;
    float _maxObstructionDistance = 2.0f;
    std::vector<std::string> _obstacleLayerMask;
    std::vector<Ref<GameObject>> _checkPoints;

    // The template's sizes, taken when the vehicle is made, and the growth's ends.
    float _baseWidth = 1.0f;
    float _baseScale = 1.0f;
    float _maxWheelScale = 1.0f;
    float _animBaseScale = 1.0f;
    float _animMaxScale = 1.0f;
    LayerMask _obstacles;
    bool _obstructed = false;
};

} // namespace rl
