#pragma once
// The camera rig (platform/camera_rig.h) as an engine system. In its late update, once every
// component has moved for the frame, it moves each enabled virtual camera after its targets, picks
// the camera to show and blends to it; LiveView() is then what the 3D pass draws from.

#include "engine/scene/engine_system.h"
#include "platform/camera_rig.h"
#include "platform/camera_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rl {

class VirtualCamera;

class CameraRig final : public IEngineSystem, public ICameraRig {
public:
    std::string Name() const override { return "Camera rig"; }
    void OnLateUpdate(World& world) override;

    CameraView LiveView() const override { return _view; }
    IVirtualCamera* LiveCamera() const override;
    bool IsBlending() const override { return _enabled && _blend.running; }
    CameraBlend DefaultBlend() const override { return _defaultBlend; }
    void SetDefaultBlend(const CameraBlend& blend) override { _defaultBlend = blend; }
    bool Enabled() const override { return _enabled; }
    void SetEnabled(bool enabled) override;
    void SetPlainView(const CameraView& view) override { _plainView = view; }

    // A virtual camera enabled on an active object joins (OnEnable) and leaves (OnDisable).
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);

private:
    struct Blend {
        bool running = false;
        CameraView from;
        CameraBlend blend;
        double elapsed = 0.0;
    };

    VirtualCamera* Best() const;

    std::vector<VirtualCamera*> _cameras; // enabled ones
    uint64_t _lastStamp = 0;
    VirtualCamera* _live = nullptr;
    bool _shownAny = false; // the first camera is cut to: there is nothing to blend from
    CameraView _view;
    CameraView _plainView;
    bool _enabled = true;
    CameraBlend _defaultBlend;
    Blend _blend;
};

} // namespace rl
