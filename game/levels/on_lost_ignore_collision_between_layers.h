#pragma once
// Reactor: once the level is lost, two physics layers stop meeting (the pieces of a broken vehicle
// fall through what they would catch on). The layer matrix is the physics world's, which outlives
// the scene, so each attempt starts from the designer's matrix again: the reactor puts it back as
// it wakes. A second lost notification switches off what is off already.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace rl {

class OnLost_IgnoreCollisionBetweenLayers final : public Component {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<OnLost_IgnoreCollisionBetweenLayers>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLost();

    std::string _layerName1;
    std::string _layerName2;
};

} // namespace rl
