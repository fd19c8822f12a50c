#pragma once
// A sequence: tweens and callbacks placed on one timeline, run as one tween (it has loops, a
// delay, an ease of its time, callbacks and an id of its own; it eases linearly unless told).
//
//     MakeSequence(world)
//         .Append(MoveTo(door, open, 0.5))
//         .Join(ScaleTo(door, glm::vec3(1.1f), 0.5))   // with the move
//         .AppendInterval(1.0)
//         .AppendCallback([&] { Ring(); })
//         .Append(MoveTo(door, shut, 0.5))
//         .SetLoops(2, LoopType::Yoyo);
//
// Append places an item at the sequence's end so far, Join at the start of the item appended last,
// Insert at a given time. A tween's own delay and loops count as part of its time there, so set
// them before adding it. A tween added is run by the sequence alone, which may be nested in
// another. What a sequence holds is settled as it starts: items added later are refused (logged),
// as are tweens that loop endlessly. Callbacks run as the playhead passes them, either way;
// rewinding a restarting loop to its start calls none. A sequence without a target dies with the
// scene it was made in, and the tweens in it with it.

#include "engine/tween/tween.h"

#include <functional>

namespace rl {

class Sequence : public Tween {
public:
    using Tween::Tween;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(double at, Tween tween);
    // A wait: the next item appended starts that much later.
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(double at, std::function<void()> callback);
};

} // namespace rl
