/*
 * Turns the calls that build a sequence into start times on its timeline. The record's duration
 * serves as the end so far and appendedAt as the start that Join shares; AddToSequence takes
 * tweens and callbacks, while an interval just moves the end.
 */
#include "engine/tween/sequence.h"

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

#include <cmath>

namespace rl {

Sequence& Sequence::Append(Tween tween) {
    if (TweenRecord* sequence = Data()) {
        // Read before the item is added, because the duration is the items' end and can grow with
        // it.
        const double at = sequence->duration;
        _system->AddToSequence(_handle, at, tween.Handle(), {});
        sequence->appendedAt = at;
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenRecord* sequence = Data())
        _system->AddToSequence(_handle, sequence->appendedAt, tween.Handle(), {});
    return *this;
}

Sequence& Sequence::Insert(double at, Tween tween) {
    if (Data()) _system->AddToSequence(_handle, at, tween.Handle(), {});
    return *this;
}

// Leaves appendedAt alone: after a 0.5 s tween and an interval of 1.0, Append places at 1.5 but
// Join still at 0.
Sequence& Sequence::AppendInterval(double seconds) {
    TweenRecord* sequence = Data();
    if (!sequence) return *this;
    if (sequence->started) {
        log::Error(About(*sequence), "tween Sequence: it has started; what it runs is settled by then");
    } else if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        log::Error(About(*sequence), "tween Sequence: interval {} is not a number of seconds of 0 or more",
                   seconds);
    } else {
        sequence->duration += seconds;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenRecord* sequence = Data())
        _system->AddToSequence(_handle, sequence->duration, {}, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> callback) {
    if (Data()) _system->AddToSequence(_handle, at, {}, std::move(callback));
    return *this;
}

} // namespace rl
