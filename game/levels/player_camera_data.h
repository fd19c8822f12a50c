#pragma once
// The cameras of the player's camera rig that the level flow switches: the initial camera frames
// the level before the race starts; switching it off lets the rig blend to the following camera.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/camera_rig.h"

#include <vector>

namespace rl {

class PlayerCameraData final : public Component {
public:
    // The component of the initial camera; never null once loaded.
    Component& InitialCamera() const { return *dynamic_cast<Component*>(_initialCamera.Get()); }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_initialCamera)
            problems.push_back({"/_initialCamera", "expected the camera that frames the level, found none"});
    }

    static void Reflect(TypeBuilder<PlayerCameraData>& t) {
        t.Base<Component>()
            .Field("_initialCamera", &PlayerCameraData::_initialCamera)
            .CheckLoaded(&PlayerCameraData::CheckLoaded);
    }

private:
    Ref<IVirtualCamera> _initialCamera;
};

} // namespace rl
