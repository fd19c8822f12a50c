#pragma once
// A particle system, as the game drives it: effects are restarted when spawned and hand their
// object back to the pool once they have finished playing.

#include <functional>

namespace rl {

class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;

    virtual void Play() = 0;
    // Stops emitting at once; reports the stop when it was playing.
    virtual void Stop() = 0;
    // Removes the particles already emitted, so that a reused effect starts from nothing.
    virtual void Clear() = 0;
    virtual bool IsPlaying() const = 0;
    // Called each time the system goes from playing to stopped, by itself or through Stop. One
    // handler; an empty one silences the reports.
    virtual void SetStoppedHandler(std::function<void()> handler) = 0;
};

} // namespace rl
