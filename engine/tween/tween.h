#pragma once
// A running tween, as game code holds it: a handle into the world's tween system
// (engine/tween/tween_system.h) with the settings to chain as it is made:
//
//     MoveTo(coin, coin.Position() + glm::vec3(0, 1, 0), 0.4)
//         .SetEase(EaseType::OutBack)
//         .SetLoops(-1, LoopType::Yoyo)
//         .OnComplete([] { ... });
//
// Settings take effect as the tween starts (after its delay), so set them as it is made. Once the
// tween has ended (completed, killed, or dropped with its target or scene) every call is ignored
// and IsAlive() is false: a Tween may be kept past its end safely, and the null Tween (what a
// maker gives for a value it refused) is such an ended one.
//
// Time: each frame a tween runs by the frame's game time (FrameTime::deltaTime, frozen at a time
// scale of 0), or by real time with SetRealTime (screens that animate while the game is paused).
// It advances once a frame, after Update and routines (docs/frame-order.md); one made during that
// pass, from another tween's callback, starts in the next frame.

#include "engine/core/curve.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_record.h"

#include <functional>
#include <string>

namespace rl {

class Object;
class TweenSystem;

class Tween {
public:
    Tween() = default;
    Tween(TweenSystem& system, TweenHandle handle)
        : _system(&system)
        , _handle(handle) {}

    TweenHandle Handle() const { return _handle; }
    // Made and not yet ended.
    bool IsAlive() const { return Data() != nullptr; }

    Tween& SetEase(EaseType ease, float overshoot = kDefaultOvershoot);
    // A designer-drawn curve as the ease: its value at the progress is the share of the way.
    Tween& SetEase(Curve curve);
    // Seconds before it starts (and reads its start values). Negative or not a number: an error
    // in the log, and no delay.
    Tween& SetDelay(double seconds);
    // How many times it runs (-1: endlessly), and how each loop follows the last. 0 or below -1 is
    // an error in the log and one loop; so are endless loops of a tween that takes no time.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is a change from the start value (a move by, a turn by) rather than a place.
    Tween& SetRelative(bool relative = true);
    Tween& SetRealTime(bool realTime = true);
    // A name to kill it by (TweenSystem::KillById); several tweens may share one.
    Tween& SetId(std::string id);
    // It dies with `owner` rather than with the scene it was made in (a tween of a plain value
    // that a component owns, or a delayed call of an object kept across loads).
    Tween& SetLink(Object& owner);
    // Called as it starts, after each step it shows, and as it reaches its end.
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    // Ends it where it is, calling nothing; with `complete`, first shows its end value and calls
    // its OnComplete (endless loops: the end of the loop it is in). Safe from its own callbacks.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

protected:
    TweenRecord* Data() const;

    TweenSystem* _system = nullptr;
    TweenHandle _handle;
};

} // namespace rl
