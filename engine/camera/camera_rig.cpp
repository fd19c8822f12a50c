#include "engine/camera/camera_rig.h"

#include "engine/camera/camera_blend.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace rl {

IVirtualCamera* CameraRig::LiveCamera() const {
    return _enabled ? _live : nullptr;
}

void CameraRig::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) {
        _plainView = _view;
        _blend.running = false;
    }
    // Switched on, the next update finds a live camera again and blends to it from the plain view.
    _live = nullptr;
}

void CameraRig::Add(VirtualCamera& camera) {
    camera.SetEnabledStamp(++_lastStamp);
    _cameras.push_back(&camera);
}

void CameraRig::Remove(VirtualCamera& camera) {
    std::erase(_cameras, &camera);
    if (_live == &camera) _live = nullptr;
}

VirtualCamera* CameraRig::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : _cameras)
        if (!best || camera->Priority() > best->Priority() ||
            (camera->Priority() == best->Priority() && camera->EnabledStamp() > best->EnabledStamp()))
            best = camera;
    return best;
}

void CameraRig::OnLateUpdate(World& world) {
    const FrameTime& time = world.Time();
    // Every camera follows, shown or not, so that one switched to is already where it should be.
    for (VirtualCamera* camera : _cameras)
        camera->Advance(time.deltaTime);
    if (!_enabled) {
        _view = _plainView;
        return;
    }
    VirtualCamera* best = Best();
    if (best != _live) {
        _live = best;
        if (best && _shownAny) _blend = {true, _view, _defaultBlend, 0.0};
    }
    if (!_live) return; // the view stays where it was
    _shownAny = true;
    const CameraView target = _live->View();
    if (!_blend.running) {
        _view = target;
        return;
    }
    // The change came during this frame, so its time counts.
    _blend.elapsed += _blend.blend.unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    const float progress =
        _blend.blend.seconds > 0.0f ? static_cast<float>(_blend.elapsed / _blend.blend.seconds) : 1.0f;
    const float weight = BlendWeight(_blend.blend.curve, progress);
    _blend.running = weight < 1.0f;
    _view = _blend.running ? BlendViews(_blend.from, target, weight) : target;
}

} // namespace rl
