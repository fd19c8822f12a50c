#include "engine/render/headless_particles.h"

#include "engine/scene/world.h"

namespace rl {

void HeadlessParticleSystem::Awake() {
    if (_playOnAwake) Play();
}

void HeadlessParticleSystem::Play() {
    _isPlaying = true;
}

void HeadlessParticleSystem::Stop() {
    if (!_isPlaying) return;
    _isPlaying = false;
    // A copy: the handler may replace itself (a despawned effect lets go of its system).
    if (std::function<void()> handler = _stoppedHandler) handler();
}

void HeadlessParticleSystem::Update() {
    if (!_isPlaying) return;
    _elapsed += GetWorld().Time().deltaTime;
    if (!_looping && _elapsed >= _duration) Stop();
}

} // namespace rl
