/*
 * Runs tweens by turning elapsed time into a shown value. Each frame OnAdvanceTweens adds the
 * delta to every tween that no sequence owns and passes the total to Show, which works out loop
 * and progress, then applies the value or moves a sequence's playhead; that in turn calls Show on
 * the tweens inside. Ending a tween takes two steps: MarkDead flags it and queues its handle, and
 * Collect empties the slot once _depth is back to 0. So whatever may run callbacks raises _depth
 * first and calls Collect after lowering it.
 */
#include "engine/tween/tween_system.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace rl {
namespace {

// Tests every part, whichever one the tween's kind uses, so one check serves scalars, vectors and
// rotations alike.
bool Finite(const TweenValues& values) {
    const glm::vec4& v = values.vector;
    const glm::quat& q = values.rotation;
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
           std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           std::isfinite(values.scalar);
}

const char* NameOf(const TweenRecord& tween) {
    if (tween.ops) return tween.ops->name;
    return tween.isSequence ? "Sequence" : "DelayedCall";
}

// From its start to its end, delay and every loop included (only for tweens that end).
double Span(const TweenRecord& tween) {
    // Delay 1, duration 2 and 3 loops give 7 seconds. A negative loop count is taken as one loop
    // here, so callers treat endless looping apart.
    return tween.delay + tween.duration * std::max(tween.loops, 1);
}

// Turns an offset into an absolute end value: from 5 with an offset of 3 ends at 8. It needs the
// captured start and must run once per tween, or the offset would be added again.
void ResolveRelative(TweenRecord& tween) {
    tween.to.vector += tween.from.vector;
    tween.to.scalar += tween.from.scalar;
    tween.to.rotation = tween.from.rotation * tween.to.rotation;
}

} // namespace

TweenSystem& TweenSystem::Of(World& world) {
    if (TweenSystem* system = world.FindSystem<TweenSystem>()) return *system;
    throw InvalidOperationError("This world has no tween system: add a TweenSystem (RegisterHeadlessSystems "
                                "and RegisterWindowedSystems do).");
}

Tween TweenSystem::Start(TweenRecord tween) {
    const char* name = NameOf(tween);
    // Written as a negation so that NaN, which fails every comparison, is refused too. An infinite
    // duration passes only for an endless tween.
    if (!(tween.duration >= 0.0) || (!std::isfinite(tween.duration) && !tween.endless)) {
        log::Error(About(tween),
                   "tween {}: duration {} is not a number of seconds of 0 or more; no tween is made", name,
                   tween.duration);
        return {};
    }
    if (!Finite(tween.to)) {
        log::Error(About(tween), "tween {}: its end value is not a finite number; no tween is made", name);
        return {};
    }
    if (!tween.target && tween.link.IsNull()) tween.scene = _world.ActiveScene();
    std::unique_ptr<TweenRecord> data;
    // A used record is taken before a new one is allocated; the assignment replaces all it held.
    if (_spare.empty()) {
        data = std::make_unique<TweenRecord>(std::move(tween));
    } else {
        data = std::move(_spare.back());
        _spare.pop_back();
        *data = std::move(tween);
    }
    TweenRecord& made = *data;
    const TweenHandle handle = _pool.Insert(std::move(data));
    // The handle exists only once the record is in the pool. MarkDead queues this copy, so it must
    // be set before anything can end the tween.
    made.self = handle;
    _order.push_back(handle);
    return Tween(*this, handle);
}

Tween TweenSystem::StartOn(Object& target, const TweenOps& ops, double duration, TweenValues to) {
    TweenRecord tween;
    tween.ops = &ops;
    tween.target = &target;
    tween.targetId = target.Id();
    tween.duration = duration;
    tween.to = to;
    return Start(std::move(tween));
}

// A killed tween keeps its slot until Collect, yet is reported as gone here, so callers need no
// check of their own for it.
TweenRecord* TweenSystem::Find(TweenHandle tween) {
    std::unique_ptr<TweenRecord>* found = _pool.Find(tween);
    return found && !(*found)->dead ? found->get() : nullptr;
}

void TweenSystem::AddToSequence(TweenHandle sequenceHandle, double at, TweenHandle childHandle,
                                std::function<void()> callback) {
    TweenRecord* sequence = Find(sequenceHandle);
    if (!sequence) return;
    const auto refuse = [&](const char* why) { log::Error(About(*sequence), "tween Sequence: {}", why); };
    // Starting fixes the item list and the duration. MovePlayhead relies on this: it holds a
    // reference into the items while callbacks run.
    if (sequence->started) return refuse("it has started; what it runs is settled by then");
    if (!(at >= 0.0) || !std::isfinite(at))
        return refuse("an item's time is not a number of seconds of 0 or more");
    // A callback takes precedence: when one is given, the child handle is not looked at.
    if (!callback) {
        TweenRecord* child = Find(childHandle);
        if (!child) return refuse("the tween added has ended (or was never made)");
        if (child == sequence || child->started || !child->parent.IsNull())
            return refuse("the tween added is itself, has started, or is in a sequence already");
        if (child->loops < 0 || child->endless)
            return refuse("the tween added runs endlessly, so the sequence would never go past it");
        child->parent = sequenceHandle;
        // From here on the sequence's playhead drives the child; left in the list, it would be
        // advanced by the frame as well.
        std::erase(_order, childHandle);
        // The sequence grows to cover its latest end. A child added at 3 with delay 0.5, duration
        // 1 and 2 loops spans 2.5, so the sequence lasts at least 5.5.
        sequence->duration = std::max(sequence->duration, at + Span(*child));
    } else {
        sequence->duration = std::max(sequence->duration, at);
    }
    // Items stay in the order they were added, not sorted by time, and MovePlayhead walks them in
    // that order.
    sequence->items.push_back({at, childHandle, std::move(callback)});
}

void TweenSystem::Kill(TweenHandle handle, bool complete) {
    TweenRecord* tween = Find(handle);
    if (!tween) return;
    // Held up while callbacks run, so that the record they belong to is not reset under them.
    ++_depth;
    if (complete && TargetsAlive(*tween)) {
        double end = Span(*tween);
        if (tween->loops < 0) {
            const double run = std::max(0.0, tween->elapsed - tween->delay);
            end = tween->delay + tween->duration * (std::floor(run / tween->duration) + 1.0);
        }
        // Jumping to the end also starts a tween that was still waiting, so its start value is
        // captured and OnStart runs before OnComplete. An endless tween has no end to jump to.
        if (!tween->endless) Show(*tween, end);
        // Show calls OnComplete itself when it reaches the end; this covers a tween for which it
        // did not, such as an endless one.
        if (!tween->dead && !tween->completed) {
            tween->completed = true;
            Call(*tween, tween->onComplete, "OnComplete");
        }
    }
    MarkDead(*tween);
    --_depth;
    Collect();
}

std::size_t TweenSystem::KillById(std::string_view id, bool complete) {
    std::size_t killed = 0;
    ++_depth; // the list is walked while callbacks may add to it
    // The size is read anew at each step, so a tween that a callback starts with this id is killed
    // in the same call.
    for (std::size_t i = 0; i < _order.size(); ++i) {
        TweenRecord* tween = Find(_order[i]);
        if (tween && tween->id == id) {
            Kill(_order[i], complete);
            ++killed;
        }
    }
    --_depth;
    Collect();
    return killed;
}

std::size_t TweenSystem::KillTweensOf(const Object& target, bool complete) {
    std::size_t killed = 0;
    ++_depth;
    for (std::size_t i = 0; i < _order.size(); ++i) {
        TweenRecord* tween = Find(_order[i]);
        // An address can be used again after its object is destroyed, so equal pointers count only
        // while the tween's own target is alive.
        if (tween && tween->target == &target && TargetsAlive(*tween)) {
            Kill(_order[i], complete);
            ++killed;
        }
    }
    --_depth;
    Collect();
    return killed;
}

void TweenSystem::OnAdvanceTweens(World& world) {
    const FrameTime& time = world.Time();
    ++_depth;
    // By index, up to the count as the pass began: a tween made by a callback starts next frame.
    const std::size_t count = _order.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord* tween = Find(_order[i]);
        if (!tween || !tween->parent.IsNull()) continue;
        if (!TargetsAlive(*tween)) {
            MarkDead(*tween);
            continue;
        }
        const double delta = tween->realTime ? time.unscaledDeltaTime : time.deltaTime;
        // A tween not yet started goes on even with a delta of 0, so one without a delay shows its
        // first value while time stands still.
        if (!(delta > 0.0) && tween->started) continue; // frozen: nothing to show
        tween->elapsed += std::max(0.0, delta);
        Show(*tween, tween->elapsed);
        // Show only sets the completed flag, because a sequence may rewind a completed child and
        // play it again. Tweens run from here have no such owner and end at once.
        if (tween->completed) MarkDead(*tween);
    }
    --_depth;
    Collect();
}

void TweenSystem::OnSceneUnloaded(World&, Scene& scene) {
    // Walks the pool, not _order, so tweens inside sequences are reached too. MarkDead leaves the
    // slots in place, which keeps the walk valid.
    _pool.ForEach([&](std::unique_ptr<TweenRecord>& tween) {
        if (!tween->dead && tween->scene == &scene) MarkDead(*tween);
    });
    Collect();
}

// Takes an absolute time, not a step, so a sequence can show a child at any moment, earlier ones
// included. After each callback it checks the dead flag, since the callback may have killed the
// tween.
void TweenSystem::Show(TweenRecord& tween, double time) {
    if (tween.dead) return;
    if (!tween.started) {
        if (time < tween.delay) return;
        tween.started = true;
        // The start value is read once the delay has passed, not when the tween is made, so
        // changes made during the wait count.
        if (tween.ops && !Guarded(tween, [&] { return tween.ops->capture(tween); })) return;
        if (tween.ops && !Finite(tween.from)) {
            log::Error(About(tween), "tween {}: the start value is not a finite number; the tween is dropped",
                       NameOf(tween));
            return MarkDead(tween);
        }
        if (tween.relative) ResolveRelative(tween);
        Call(tween, tween.onStart, "OnStart");
        if (tween.dead) return;
    }
    const double run = std::max(0.0, time - tween.delay);
    int64_t loop = 0;
    double progress = 1.0;
    bool finished = true;
    // An endless tween has no progress; its kind works from the seconds in run, the last argument
    // of apply.
    if (tween.endless) {
        progress = 0.0;
        finished = false;
    } else if (tween.duration > 0.0 && (tween.loops < 0 || run < tween.duration * tween.loops)) {
        // With duration 2 and 3 loops, a run of 5 gives loop 2 and progress 0.5. A run of 6 is
        // past the last loop and goes to the branch below.
        loop = static_cast<int64_t>(std::floor(run / tween.duration));
        progress = (run - static_cast<double>(loop) * tween.duration) / tween.duration;
        finished = false;
    } else {
        // Index of the last loop, kept so that a Yoyo tween of 2 loops ends on loop 1, back at its
        // start.
        loop = std::max(tween.loops, 1) - 1;
    }
    // Mirrored before easing, so the way back retraces the same curve.
    if (tween.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.0 - progress;
    const float eased = tween.easing.Evaluate(static_cast<float>(progress));
    if (tween.isSequence) {
        ShowSequence(tween, loop, static_cast<double>(eased) * tween.duration);
    } else if (tween.ops) {
        // Each finished loop adds a whole step: eased 0.5 in loop 2 is applied as 2.5.
        const float increments = tween.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
        Guarded(tween, [&] {
            tween.ops->apply(tween, eased + increments, run);
            return true;
        });
    }
    if (tween.dead) return;
    // Lets MovePlayhead skip a child that already shows the time asked for.
    tween.shownAt = time;
    Call(tween, tween.onUpdate, "OnUpdate");
    if (tween.dead) return;
    if (finished && !tween.completed) {
        tween.completed = true;
        Call(tween, tween.onComplete, "OnComplete");
    } else if (!finished) {
        tween.completed = false; // rewound by its sequence: it will complete again
    }
}

void TweenSystem::ShowSequence(TweenRecord& sequence, int64_t loop, double playhead) {
    if (sequence.playhead < 0.0) {
        // Starting from -1 puts items at time 0 inside the range, so a callback there is called on
        // the first showing.
        MovePlayhead(sequence, -1.0, playhead);
    } else if (loop != sequence.shownLoop) {
        // Finish the loop shown last, in its direction, then begin the new one from its start.
        const bool yoyo = sequence.loopType == LoopType::Yoyo;
        const bool wasBackwards = yoyo && sequence.shownLoop % 2 == 1;
        const double end = wasBackwards ? 0.0 : sequence.duration;
        MovePlayhead(sequence, sequence.playhead, end);
        if (yoyo) {
            // One loop's end is where the next begins. In a 4 second sequence going from 3.5 in
            // loop 0 to 3.8 in loop 1, the playhead moves 3.5 to 4, then 4 to 3.8.
            MovePlayhead(sequence, end, playhead);
        } else {
            ++_rewinding; // back to every tween's start, nested sequences' too, calling none of them
            MovePlayhead(sequence, end, 0.0);
            --_rewinding;
            // Again from -1, so callbacks at time 0 are called in the new loop too.
            MovePlayhead(sequence, -1.0, playhead);
        }
    } else {
        MovePlayhead(sequence, sequence.playhead, playhead);
    }
    sequence.shownLoop = loop;
    // Kept at 0 or more, because a negative playhead means not shown yet and an easing may dip
    // below 0.
    sequence.playhead = std::max(playhead, 0.0);
}

void TweenSystem::MovePlayhead(TweenRecord& sequence, double from, double to) {
    const bool forwards = to >= from;
    const std::size_t count = sequence.items.size();
    for (std::size_t n = 0; n < count && !sequence.dead; ++n) {
        // Going backwards, the items are walked in reverse, so where two tweens write the same
        // value the one added first has the last word.
        const SequenceItem& item = sequence.items[forwards ? n : count - 1 - n];
        if (item.callback) {
            // One end of the range is left out, so successive moves in one direction call a
            // callback once: at time 1 it belongs to the move 0 to 1, not to 1 to 2.
            const bool passed =
                forwards ? (from < item.at && item.at <= to) : (to < item.at && item.at <= from);
            if (_rewinding == 0 && passed) Call(sequence, item.callback, "a sequence's callback");
            continue;
        }
        TweenRecord* child = Find(item.tween);
        if (!child) continue;
        if (!TargetsAlive(*child)) {
            MarkDead(*child);
            continue;
        }
        // Going backwards, a child that starts after the old playhead was never reached and has
        // nothing to undo.
        if (forwards ? to < item.at : from < item.at) continue; // not reached
        // Clamped so that a large step still lands the child on its end: added at 2 with a span of
        // 1, it is shown at 1 when the playhead jumps to 5.
        const double at = std::clamp(to - item.at, 0.0, Span(*child));
        if (at != child->shownAt) Show(*child, at);
    }
}

template <class F>
bool TweenSystem::Guarded(TweenRecord& tween, F&& code) {
    try {
        if (code()) return true;
    } catch (const std::exception& error) {
        log::Error(About(tween), "tween {}: {}; the tween is dropped", NameOf(tween), error.what());
    }
    // Both a false result and a caught exception arrive here.
    MarkDead(tween);
    return false;
}

// Unlike Guarded, a failing callback is logged but leaves the tween running.
void TweenSystem::Call(TweenRecord& tween, const std::function<void()>& callback, const char* what) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error(About(tween), "tween {}: {} threw: {}", NameOf(tween), what, error.what());
    } catch (...) {
        log::Error(About(tween), "tween {}: {} threw something that is not an exception", NameOf(tween),
                   what);
    }
}

void TweenSystem::MarkDead(TweenRecord& tween) {
    // Keeps a handle from being queued twice, which would also throw off Count, as it subtracts
    // the queue's length.
    if (tween.dead) return;
    tween.dead = true;
    // A sequence takes its children with it; nothing else would advance them.
    for (const SequenceItem& item : tween.items)
        if (TweenRecord* child = Find(item.tween)) MarkDead(*child);
    _doomed.push_back(tween.self);
}

void TweenSystem::Collect() {
    if (_depth > 0) return;
    for (TweenHandle handle : _doomed) {
        std::unique_ptr<TweenRecord>* slot = _pool.Find(handle);
        if (!slot) continue;
        // Taken out of the slot before the erase, so the record outlives it and can be reused.
        std::unique_ptr<TweenRecord> data = std::move(*slot);
        _pool.Erase(handle);
        *data = TweenRecord{};
        _spare.push_back(std::move(data));
    }
    _doomed.clear();
    // Handles are dropped after their slots are gone, since a failed lookup is what marks them for
    // removal.
    std::erase_if(_order, [&](TweenHandle handle) { return _pool.Find(handle) == nullptr; });
}

} // namespace rl
