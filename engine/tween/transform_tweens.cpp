/*
 * Makes the tweens that move, turn, scale, spin and shake a game object. Each maker pairs an end
 * value with a TweenOps constant, whose capture reads the start placement into `from` and whose
 * apply works out a placement from the record and the progress or elapsed time. No step builds on
 * the one before, so rounding does not pile up over a long run. Spin fills in its own record, and
 * ShakeRotation adds its settings once the tween is made.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rl {
namespace {

GameObject& ObjectOf(const TweenRecord& tween) {
    return static_cast<GameObject&>(*tween.target);
}

glm::vec3 Mix3(const TweenRecord& tween, float amount) {
    return glm::vec3(MixVector(tween, amount));
}

// Start and end both get a w of 0, so mixing leaves it at 0 and Mix3 can drop it.
glm::vec4 Vector(glm::vec3 v) {
    return glm::vec4(v, 0.0f);
}

glm::quat Rotation(const GameObject& object, Space space) {
    return space == Space::World ? object.Rotation() : object.LocalRotation();
}

void SetRotation(GameObject& object, Space space, glm::quat rotation) {
    if (space == Space::World)
        object.SetRotation(rotation);
    else
        object.SetLocalRotation(rotation);
}

// The space is a template argument because TweenOps holds plain function pointers and the record
// has no field for a space.
template <Space space>
bool CapturePosition(TweenRecord& tween) {
    const GameObject& object = ObjectOf(tween);
    tween.from.vector = Vector(space == Space::World ? object.Position() : object.LocalPosition());
    return true;
}

template <Space space>
void ApplyPosition(TweenRecord& tween, float amount, double) {
    if (space == Space::World)
        ObjectOf(tween).SetPosition(Mix3(tween, amount));
    else
        ObjectOf(tween).SetLocalPosition(Mix3(tween, amount));
}

template <Space space>
bool CaptureEuler(TweenRecord& tween) {
    tween.from.vector = Vector(glm::eulerAngles(Rotation(ObjectOf(tween), space)));
    return true;
}

// Mixes the angles first and builds the rotation after, so no shorter arc is chosen: from 0 to 4
// pi about Y, amount 0.25 gives pi, half a turn.
template <Space space>
void ApplyEuler(TweenRecord& tween, float amount, double) {
    SetRotation(ObjectOf(tween), space, glm::quat(Mix3(tween, amount)));
}

template <Space space>
bool CaptureRotation(TweenRecord& tween) {
    tween.from.rotation = Rotation(ObjectOf(tween), space);
    return true;
}

template <Space space>
void ApplyRotation(TweenRecord& tween, float amount, double) {
    // The amount is not clamped, so an ease that overshoots turns the object past the end rotation
    // and back.
    SetRotation(ObjectOf(tween), space, glm::slerp(tween.from.rotation, tween.to.rotation, amount));
}

bool CaptureScale(TweenRecord& tween) {
    tween.from.vector = Vector(ObjectOf(tween).LocalScale());
    return true;
}

void ApplyScale(TweenRecord& tween, float amount, double) {
    ObjectOf(tween).SetLocalScale(Mix3(tween, amount));
}

// A spin's turn is its elapsed time times its speed, taken within one turn so that a long spin keeps
// its precision.
template <Space space>
void ApplySpin(TweenRecord& tween, float, double elapsed) {
    // Spin packs two things into one vector: its direction is the axis, its length the speed in
    // radians a second.
    const glm::vec3 velocity(tween.to.vector);
    const float speed = glm::length(velocity);
    // A speed of 0 is accepted by Spin, and would make the division for the axis below 0 / 0.
    if (speed == 0.0f) return SetRotation(ObjectOf(tween), space, tween.from.rotation);
    const double turn = 2.0 * 3.14159265358979323846;
    // The product is reduced as a double, before the narrowing to float: 3 radians a second for 10
    // s is 30, which leaves about 4.87 after four whole turns.
    const auto angle = static_cast<float>(std::fmod(static_cast<double>(speed) * elapsed, turn));
    const glm::quat spun = glm::angleAxis(angle, velocity / speed);
    // The order of the product picks the axis: on the right the spin turns about the object's own
    // axis, on the left about the world's.
    SetRotation(ObjectOf(tween), space,
                space == Space::Local ? tween.from.rotation * spun : spun * tween.from.rotation);
}

// A number in 0..1 from a seed and a place: the same for the same arguments, on every machine.
float Hash01(uint32_t seed, uint32_t swing, uint32_t axis) {
    // The seed fills the high half, and swing * 3 + axis gives each pair its own number, as axis
    // is below 3: swing 2, axis 1 is 7. The unsigned arithmetic below wraps by definition, which
    // keeps the result repeatable.
    uint64_t x = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(swing) * 3u + axis);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // The top 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24);
}

// Swing `k` of `swings`: the start at 0 and at the end, between them turns that alternate in
// direction, each axis's size strayed by the randomness, dying away linearly.
glm::vec3 SwingOffset(const TweenRecord& tween, uint32_t k, uint32_t swings) {
    // Covers k + 1 too, which ApplyShake passes as swings or swings + 1 at the end.
    if (k == 0 || k >= swings) return glm::vec3(0.0f);
    const float fade = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
    const float alternate = k % 2 == 0 ? 1.0f : -1.0f;
    glm::vec3 offset;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // With a randomness of 0.5 and a hash of 0.4 the size is 0.8. For swing 3 of 10 at a
        // strength of 0.1, unflipped, the offset is 0.1 * 0.7 * -1 * 0.8 = -0.056 radians.
        const float size = 1.0f - tween.randomness * Hash01(tween.seed, k, axis);
        // The changed seed gives a draw separate from the size's. A randomness of 0 never flips,
        // and 1 flips about half the time.
        const float flip = Hash01(tween.seed ^ 0x5EEDu, k, axis) < tween.randomness * 0.5f ? -1.0f : 1.0f;
        offset[static_cast<int>(axis)] =
            tween.to.vector[static_cast<int>(axis)] * fade * alternate * flip * size;
    }
    return offset;
}

void ApplyShake(TweenRecord& tween, float, double elapsed) {
    // A whole number of swings, at least 1, makes the last one finish just as the duration does.
    const auto swings = static_cast<uint32_t>(std::max(1.0, std::round(tween.vibrato * tween.duration)));
    // Place counts swings: 0.22 s into 0.5 s with 5 swings is 2.2, so k is 2 and within is 0.2. A
    // duration of 0 goes straight to the end, where the offset is zero.
    const double place =
        tween.duration > 0.0 ? std::clamp(elapsed / tween.duration, 0.0, 1.0) * swings : swings;
    const auto k = static_cast<uint32_t>(std::min<double>(std::floor(place), swings));
    const auto within = static_cast<float>(place - k);
    // Eases between neighbouring swings with no speed at either one, so the motion has no corners:
    // 0.2 becomes 0.104.
    const float smooth = within * within * (3.0f - 2.0f * within);
    const glm::vec3 offset =
        glm::mix(SwingOffset(tween, k, swings), SwingOffset(tween, k + 1, swings), smooth);
    ObjectOf(tween).SetLocalRotation(tween.from.rotation * glm::quat(offset));
}

// Both functions of an entry must use the same space, or a start read in one would be mixed with
// an end meant for the other.
constexpr TweenOps kMove{"MoveTo", &CapturePosition<Space::World>, &ApplyPosition<Space::World>};
constexpr TweenOps kMoveLocal{"MoveTo (local)", &CapturePosition<Space::Local>, &ApplyPosition<Space::Local>};
constexpr TweenOps kEuler{"RotateEulerTo", &CaptureEuler<Space::World>, &ApplyEuler<Space::World>};
constexpr TweenOps kEulerLocal{"RotateEulerTo (local)", &CaptureEuler<Space::Local>,
                               &ApplyEuler<Space::Local>};
constexpr TweenOps kRotate{"RotateTo", &CaptureRotation<Space::World>, &ApplyRotation<Space::World>};
constexpr TweenOps kRotateLocal{"RotateTo (local)", &CaptureRotation<Space::Local>,
                                &ApplyRotation<Space::Local>};
constexpr TweenOps kScale{"ScaleTo", &CaptureScale, &ApplyScale};
constexpr TweenOps kSpin{"Spin", &CaptureRotation<Space::World>, &ApplySpin<Space::World>};
constexpr TweenOps kSpinLocal{"Spin", &CaptureRotation<Space::Local>, &ApplySpin<Space::Local>};
constexpr TweenOps kShake{"ShakeRotation", &CaptureRotation<Space::Local>, &ApplyShake};

// `to` carries just the member that the ops read; the others keep their defaults.
Tween MakeTransformTween(GameObject& object, const TweenOps& ops, double duration, TweenValues to) {
    return TweenSystem::Of(object.GetWorld()).StartOn(object, ops, duration, to);
}

} // namespace

Tween MoveTo(GameObject& object, glm::vec3 position, double duration, Space space) {
    return MakeTransformTween(object, space == Space::World ? kMove : kMoveLocal, duration,
                              {.vector = Vector(position)});
}

Tween RotateEulerTo(GameObject& object, glm::vec3 radians, double duration, Space space) {
    return MakeTransformTween(object, space == Space::World ? kEuler : kEulerLocal, duration,
                              {.vector = Vector(radians)});
}

Tween RotateTo(GameObject& object, glm::quat rotation, double duration, Space space) {
    return MakeTransformTween(object, space == Space::World ? kRotate : kRotateLocal, duration,
                              {.rotation = rotation});
}

Tween ScaleTo(GameObject& object, glm::vec3 scale, double duration) {
    return MakeTransformTween(object, kScale, duration, {.vector = Vector(scale)});
}

Tween Spin(GameObject& object, glm::vec3 axis, float radiansPerSecond, Space space) {
    const float length = glm::length(axis);
    // Written as a negated test so that a NaN length is refused too. It must come before the
    // division by length below.
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(radiansPerSecond)) {
        log::Error(
            &object,
            "tween Spin: the axis is zero or not finite, or the speed is not finite; no tween is made");
        return {};
    }
    TweenRecord tween;
    tween.ops = space == Space::World ? &kSpin : &kSpinLocal;
    tween.endless = true;
    tween.target = &object;
    tween.targetId = object.Id();
    tween.duration = std::numeric_limits<double>::infinity();
    // A negative speed turns the axis round: (0, 2, 0) at -3 is stored as (0, -3, 0), which
    // ApplySpin reads as 3 radians a second about -Y.
    tween.to.vector = Vector(axis / length * radiansPerSecond);
    return TweenSystem::Of(object.GetWorld()).Start(std::move(tween));
}

Tween ShakeRotation(GameObject& object, double duration, glm::vec3 strength, ShakeSettings settings) {
    Tween tween = MakeTransformTween(object, kShake, duration, {.vector = Vector(strength)});
    // The shake's own settings go straight into the record, and are skipped if there is none to
    // find.
    if (TweenRecord* data = TweenSystem::Of(object.GetWorld()).Find(tween.Handle())) {
        data->vibrato = std::max(settings.vibrato, 1);
        // Degrees become a share of 180: the default 90 gives 0.5, and 270 is first cut to 180 and
        // gives 1.
        data->randomness = std::clamp(settings.randomness, 0.0f, 180.0f) / 180.0f;
        data->seed = settings.seed;
        data->easing.ease = EaseType::Linear; // the shake fades by itself
    }
    return tween;
}

} // namespace rl
