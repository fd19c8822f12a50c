#pragma once
// A particle system, as the game drives it: effects are restarted when spawned and hand their
// object back to the pool once they have finished playing.
//
// A system plays for its duration of game time (over and over when it loops) and emits while it
// plays; the particles it emitted live out their own lifetimes after it stops, unless cleared. A
// system on an inactive object does not advance: it plays on from where it was when shown again.

#include <functional>

namespace rl {

class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;

    // Starts playing from the beginning of its duration; a playing system plays on.
    virtual void Play() = 0;
    // Play for this system and every system on its object and below, hidden ones too, so that an
    // effect made of several systems starts as one.
    virtual void PlayAllBelow() = 0;
    // Stops emitting at once; reports the stop when it was playing. The particles already out live on.
    virtual void Stop() = 0;
    // Stop, and the particles already out go too.
    virtual void StopAndClear() = 0;
    // Removes the particles already emitted, so that a reused effect starts from nothing.
    virtual void Clear() = 0;
    // From Play until its duration is over (unless it loops) or Stop.
    virtual bool IsPlaying() const = 0;
    // Playing on an active object: particles come out as time passes.
    virtual bool IsEmitting() const = 0;
    // Called each time the system goes from playing to stopped, by itself or through Stop. One
    // handler; an empty one silences the reports.
    virtual void SetStoppedHandler(std::function<void()> handler) = 0;
};

} // namespace rl
