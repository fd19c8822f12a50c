/*
 * Writes a Tween's chained settings into the record its handle names. Each setter looks the record
 * up through Data(), does nothing without one, and returns *this, so a chain holds together even
 * on an ended tween. Unusable delays and loop counts are logged and replaced, so the tween still
 * runs.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

#include <cmath>

namespace rl {
TweenRecord* Tween::Data() const {
    // Looked up on each call and not kept, because the record's pool slot is reused once the tween
    // has gone.
    return _system ? _system->Find(_handle) : nullptr;
}

Tween& Tween::SetEase(EaseType ease, float overshoot) {
    // Replaces the whole easing, so a curve set earlier is dropped; the overload for a curve
    // changes the curve alone.
    if (TweenRecord* tween = Data()) tween->easing = {ease, overshoot, {}};
    return *this;
}

Tween& Tween::SetEase(Curve curve) {
    if (TweenRecord* tween = Data()) tween->easing.curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    TweenRecord* tween = Data();
    if (!tween) return *this;
    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        log::Error(About(*tween),
                   "tween: delay {} is not a number of seconds of 0 or more; it starts at once", seconds);
        seconds = 0.0;
    }
    tween->delay = seconds;
    return *this;
}

// The duration is checked as it stands now, so give a sequence its items before asking for endless
// loops: while its duration is 0, -1 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenRecord* tween = Data();
    if (!tween) return *this;
    if (loops == 0 || loops < -1) {
        log::Error(About(*tween),
                   "tween: loops {} is neither a count of 1 or more nor -1 (endless); it runs once", loops);
        loops = 1;
    } else if (loops < 0 && !(tween->duration > 0.0)) {
        log::Error(About(*tween), "tween: endless loops of a tween that takes no time would never let a "
                                  "frame end; it runs once");
        loops = 1;
    }
    tween->loops = loops;
    tween->loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenRecord* tween = Data()) tween->relative = relative;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (TweenRecord* tween = Data()) tween->realTime = realTime;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (TweenRecord* tween = Data()) tween->id = std::move(id);
    return *this;
}

Tween& Tween::SetLink(Object& owner) {
    if (TweenRecord* tween = Data()) {
        tween->link = owner.Id();
        // Clears the scene so that the owner's life, and not the scene's, decides when the tween
        // ends.
        tween->scene = nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (TweenRecord* tween = Data()) tween->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenRecord* tween = Data()) tween->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenRecord* tween = Data()) tween->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (_system) _system->Kill(_handle, complete);
}

} // namespace rl
