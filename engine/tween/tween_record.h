#pragma once
// What the tween system keeps of one tween: plain data, in a pool slot that is reused once the
// tween has gone. Each kind of tween (a move, a material's colour, a volume) is a TweenOps: how it
// reads its start from the target and how it writes a value, so that the system itself knows no
// target type. For the system and the files that make tweens; game code holds a Tween.

#include "engine/core/color.h"
#include "engine/core/gradient.h"
#include "engine/core/object.h"
#include "engine/tween/easing.h"
#include "platform/handle.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl {

class Scene;
struct TweenRecord;

using TweenHandle = Handle<struct TweenTag>;

enum class LoopType : uint8_t {
    Restart,     // each loop from the start again
    Yoyo,        // every other loop backwards, along the same eased path
    Incremental, // each loop goes on from where the last one ended, by the same change
};

// A tween's values: a vector (a position, Euler angles in radians, a scale, a colour as rgba), a
// rotation and a number, each used by the kinds that need it (a camera's pose uses all three).
struct TweenValues {
    glm::vec4 vector{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scalar = 0.0f;
};

struct TweenOps {
    const char* name; // for messages: "MoveTo"
    // Reads the start values into `from` as the tween starts (after its delay); false when they
    // are unusable (a getter that gave NaN), which drops the tween with an error.
    bool (*capture)(TweenRecord& tween);
    // Writes the value `amount` of the way from `from` to `to`: the eased progress, plus the loop's
    // number for incremental loops. `elapsed` is the time since the start, for spins and shakes.
    void (*apply)(TweenRecord& tween, float amount, double elapsed);
};

// Something a sequence runs at its time: a tween, or a callback.
struct SequenceItem {
    double at = 0.0;
    TweenHandle tween;
    std::function<void()> callback;
};

struct TweenRecord {
    const TweenOps* ops = nullptr; // null: no value of its own (a delayed call, a wait, a sequence)
    bool isSequence = false;
    bool endless = false; // a spin: runs until killed, by its elapsed time, with no progress or loops

    // What it changes, and the object it was linked to: it dies with either, without a call into
    // it. Without both it dies with `scene`, the scene active when it was made (none: never).
    Object* target = nullptr;
    ObjectId targetId;
    ObjectId link;
    const Scene* scene = nullptr;
    std::string id;

    double delay = 0.0;
    double duration = 0.0; // one loop's; a sequence's is its items' end
    int loops = 1;         // -1: endless
    LoopType loopType = LoopType::Restart;
    bool realTime = false; // runs on unscaled time, so also while the game is frozen
    bool relative = false; // `to` is a change from the start, resolved as it starts
    Easing easing;

    TweenValues from;
    TweenValues to;
    Gradient gradient;
    std::size_t part = 0;    // a renderer's material index
    std::string field;       // a material's colour field
    int vibrato = 0;         // a shake's swings a second
    float randomness = 0.0f; // a shake's, 0 to 1
    uint32_t seed = 0;       // a shake's
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    std::vector<SequenceItem> items; // a sequence's, in the order they were added
    double appendedAt = 0.0;         // where the last appended item starts: what Join joins

    // State.
    TweenHandle self;
    TweenHandle parent;     // the sequence that runs it; null when the system does
    double elapsed = 0.0;   // time run, its delay included (top-level tweens)
    double shownAt = -1.0;  // the time last shown (-1: never)
    double playhead = -1.0; // a sequence's place within its loop, last shown
    int64_t shownLoop = 0;  // the loop last shown
    bool started = false;   // past its delay, start captured
    bool completed = false; // reached its end (inside a sequence, until rewound)
    bool dead = false;      // killed, completed or its target gone: swept when no callback runs
};

// The value `amount` of the way from `from` to `to` (beyond them outside 0..1).
inline glm::vec4 MixVector(const TweenRecord& tween, float amount) {
    return tween.from.vector + (tween.to.vector - tween.from.vector) * amount;
}
inline float MixScalar(const TweenRecord& tween, float amount) {
    return tween.from.scalar + (tween.to.scalar - tween.from.scalar) * amount;
}

// Its target and the object it is linked to, where it has them, are still there.
inline bool TargetsAlive(const TweenRecord& tween) {
    return (tween.targetId.IsNull() || object_table::IsAlive(tween.targetId)) &&
           (tween.link.IsNull() || object_table::IsAlive(tween.link));
}

// For messages: the target while it lives.
inline const Object* About(const TweenRecord& tween) {
    return tween.target && object_table::IsAlive(tween.targetId) ? tween.target : nullptr;
}

} // namespace rl
