#pragma once
// A particle system without particles, for the headless world and tests: it plays for its
// duration of game time and then stops by itself (unless it loops), so effects come and go as
// they would on screen.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "platform/particles.h"

#include <functional>

namespace rl {

class HeadlessParticleSystem final : public Component, public IParticleSystem {
public:
    void Play() override;
    void Stop() override;
    void Clear() override { _elapsed = 0.0; }
    bool IsPlaying() const override { return _isPlaying; }
    void SetStoppedHandler(std::function<void()> handler) override { _stoppedHandler = std::move(handler); }

    // Game seconds played since the last Play or Clear.
    double Elapsed() const { return _elapsed; }

    static void Reflect(TypeBuilder<HeadlessParticleSystem>& t) {
        t.Base<Component>()
            .Implements<IParticleSystem>()
            .Field("_duration", &HeadlessParticleSystem::_duration)
            .Field("_looping", &HeadlessParticleSystem::_looping)
            .Field("_playOnAwake", &HeadlessParticleSystem::_playOnAwake);
    }

protected:
    void Awake() override;
    // A hidden system does not advance: the world calls no Update while it is inactive.
    void Update() override;

private:
    float _duration = 1.0f;
    bool _looping = false;
    bool _playOnAwake = false;
    bool _isPlaying = false;
    double _elapsed = 0.0;
    std::function<void()> _stoppedHandler;
};

} // namespace rl
