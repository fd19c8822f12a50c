#pragma once
// Reactor: once the level is lost, two physics layers stop meeting (the pieces of a broken vehicle
// fall through what they would catch on). The layer matrix is the physics world's, which outlives
// the scene, so each attempt starts from the designer's matrix again: the reactor puts it back as
// it wakes. A second lost notification switches off what is off already. A name the project
// settings do not have is reported as the reactor wakes, and the reactor then does nothing: a
// throw from the notification would keep the lose screen and the rest from hearing of the loss.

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
    int _layer1 = -1;
    int _layer2 = -1;
};

} // namespace rl
