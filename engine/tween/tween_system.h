#pragma once
// The world's tweens (engine/tween/tween.h): an engine system that runs every tween once a frame
// in its OnAdvanceTweens hook. Tweens are plain data in a pool of slots reused as tweens end, so
// that once the pool has grown to the most tweens alive at once a frame allocates nothing.
//
// Lifetime: a tween of an object (a game object, a renderer, an audio source, a camera), or one
// linked to an object, dies with it: once the object is destroyed the tween is dropped without a
// single call into it or its callbacks. A tween of neither (a plain value, a delayed call, a
// sequence) dies with the scene that was active when it was made, so nothing started in one attempt
// at a level fires in the next; made while no scene is active, it lives until it ends.
//
// Killing and making tweens from a tween's callback is safe: a killed tween is only marked, and
// its slot is reused after the pass. An exception escaping a callback is logged naming the tween's
// target, and the frame goes on.

#include "engine/core/slot_map.h"
#include "engine/scene/engine_system.h"
#include "engine/tween/tween.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace rl {

class World;

class TweenSystem final : public IEngineSystem {
public:
    explicit TweenSystem(World& world)
        : _world(world) {}

    // The world's tween system; InvalidOperationError naming the fix when it has none.
    static TweenSystem& Of(World& world);

    // [SECTION] For the makers of tweens
    // Starts `tween` as described. A non-finite end value or a negative or non-finite duration is
    // a designer error: logged, naming `tween.ops->name` and the target, and the null Tween given.
    Tween Start(TweenRecord tween);
    // Starts a tween of `ops` on `target` (an object or a component), which it dies with.
    Tween StartOn(Object& target, const TweenOps& ops, double duration, TweenValues to);
    TweenRecord* Find(TweenHandle tween);
    // `child` runs as part of `sequence` from `at` seconds into it; a callback instead when
    // `child` is null. Refused (logged) once the sequence has started, for a child that has started,
    // runs endlessly or is in a sequence already.
    void AddToSequence(TweenHandle sequence, double at, TweenHandle child, std::function<void()> callback);

    // [SECTION] Ending tweens
    void Kill(TweenHandle tween, bool complete);
    // Every tween with that id (Tween::SetId), or of that target; how many there were.
    std::size_t KillById(std::string_view id, bool complete = false);
    std::size_t KillTweensOf(const Object& target, bool complete = false);
    // Tweens alive, sequences and the tweens in them included.
    std::size_t Count() const { return _pool.Size() - _doomed.size(); }

    // [SECTION] IEngineSystem
    std::string Name() const override { return "Tween"; }
    void OnAdvanceTweens(World& world) override;
    void OnSceneUnloaded(World& world, Scene& scene) override;

private:
    // Shows `tween` as it is `time` seconds after it began (its delay included).
    void Show(TweenRecord& tween, double time);
    // Moves a sequence's playhead within one loop, showing its tweens and calling its callbacks
    // on the way (but while a restarting loop rewinds).
    void MovePlayhead(TweenRecord& sequence, double from, double to);
    void ShowSequence(TweenRecord& sequence, int64_t loop, double playhead);
    // Runs a kind's capture or apply: an exception (a renderer whose parts changed) or a false
    // drops the tween, with a line in the log.
    template <class F>
    bool Guarded(TweenRecord& tween, F&& code);
    void Call(TweenRecord& tween, const std::function<void()>& callback, const char* what);
    void MarkDead(TweenRecord& tween);
    // Frees the slots of the dead, once no callback runs.
    void Collect();

    World& _world;
    SlotMap<TweenHandle, std::unique_ptr<TweenRecord>> _pool; // each tween stays where it is while it lives
    std::vector<std::unique_ptr<TweenRecord>> _spare;         // reset, for the next tweens
    std::vector<TweenHandle> _order;                          // the tweens the system runs, as made
    std::vector<TweenHandle> _doomed;
    int _rewinding = 0;
    int _depth = 0; // > 0 while tweens run or a callback may: slots are not freed then
};

} // namespace rl
