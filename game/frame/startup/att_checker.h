#pragma once
// The start of the start-up sequence: asks for tracking consent where the platform has a consent
// dialog, then switches on the analytics and advertising objects and starts the loader. The
// desktop has no such dialog, so RequestATT goes straight on.
//
// RequestATT is called by the start-up notifications component when it starts; a start-up scene
// without one sets _requestOnStart.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/frame/startup/bootstrap_async_scene_loader.h"

namespace rl {

class ATT_Checker final : public Component {
public:
    void RequestATT();

    static void Reflect(TypeBuilder<ATT_Checker>& t) {
        t.Base<Component>()
            .Method("RequestATT", &ATT_Checker::RequestATT)
            .Field("analyticsSDK", &ATT_Checker::analyticsSDK)
            .Field("adsSDK", &ATT_Checker::adsSDK)
            .Field("_sceneLoader", &ATT_Checker::_sceneLoader)
            .Field("_requestOnStart", &ATT_Checker::_requestOnStart);
    }

    // Inactive in the scene until consent is settled; their components start the SDKs.
    Ref<GameObject> analyticsSDK;
    Ref<GameObject> adsSDK;

protected:
    void Start() override {
        if (_requestOnStart) RequestATT();
    }

private:
    Ref<Bootstrap_AsyncSceneLoader> _sceneLoader;
    bool _requestOnStart = false;
};

} // namespace rl
