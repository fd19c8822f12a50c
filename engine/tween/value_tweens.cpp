/*
 * Builds tween records for plain values and passes them to TweenSystem::Start. Float, colour and
 * gradient tweens each pair their getter and setter with a static TweenOps table: its capture
 * function reads the start value when the tween starts, and its apply function writes a value at
 * each step. Delayed calls and sequences carry no table, as they write no value themselves.
 */
#include "engine/tween/value_tweens.h"

#include "engine/tween/tween_system.h"

namespace rl {
namespace {

bool CaptureFloat(TweenRecord& tween) {
    tween.from.scalar = tween.getFloat();
    return true;
}

// The unnamed argument is the running time in seconds, which only time-driven kinds need.
void ApplyFloat(TweenRecord& tween, float amount, double) {
    tween.setFloat(MixScalar(tween, amount));
}

bool CaptureColor(TweenRecord& tween) {
    tween.from.vector = ColorVector(tween.getColor());
    return true;
}

void ApplyColor(TweenRecord& tween, float amount, double) {
    tween.setColor(VectorColor(MixVector(tween, amount)));
}

// A gradient holds its own start, so there is nothing to read. The function must still exist,
// because the system calls capture on every tween that has ops.
bool CaptureNothing(TweenRecord&) {
    return true;
}

void ApplyGradient(TweenRecord& tween, float amount, double) {
    tween.setColor(tween.gradient.Evaluate(amount));
}

// The records keep a pointer to these tables, so they must live as long as the program.
constexpr TweenOps kFloat{"TweenFloat", &CaptureFloat, &ApplyFloat};
constexpr TweenOps kColor{"TweenColor", &CaptureColor, &ApplyColor};
constexpr TweenOps kGradient{"TweenGradient", &CaptureNothing, &ApplyGradient};

Tween StartValueTween(World& world, const TweenOps& ops, double duration, TweenRecord tween) {
    tween.ops = &ops;
    tween.duration = duration;
    return TweenSystem::Of(world).Start(std::move(tween));
}

} // namespace

glm::vec4 ColorVector(Color color) {
    return {color.r, color.g, color.b, color.a};
}
Color VectorColor(glm::vec4 vector) {
    return {vector.r, vector.g, vector.b, vector.a};
}

// Neither function is called here: the getter first runs when the tween starts, after its delay.
Tween TweenFloat(World& world, std::function<float()> get, std::function<void(float)> set, float to,
                 double duration) {
    TweenRecord tween;
    tween.getFloat = std::move(get);
    tween.setFloat = std::move(set);
    tween.to.scalar = to;
    return StartValueTween(world, kFloat, duration, std::move(tween));
}

Tween TweenColor(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 double duration) {
    TweenRecord tween;
    tween.getColor = std::move(get);
    tween.setColor = std::move(set);
    tween.to.vector = ColorVector(to);
    return StartValueTween(world, kColor, duration, std::move(tween));
}

Tween TweenGradient(World& world, std::function<void(Color)> set, Gradient gradient, double duration) {
    TweenRecord tween;
    tween.setColor = std::move(set);
    tween.gradient = std::move(gradient);
    return StartValueTween(world, kGradient, duration, std::move(tween));
}

// The wait is the tween's delay: the system shows nothing until it has passed, then runs the
// callback as OnComplete. Setting the delay after Start is in time, since Start only queues the
// tween.
Tween DelayedCall(World& world, double delay, std::function<void()> callback) {
    TweenRecord tween;
    tween.onComplete = std::move(callback);
    return TweenSystem::Of(world).Start(std::move(tween)).SetDelay(delay);
}

Sequence MakeSequence(World& world) {
    TweenRecord tween;
    tween.isSequence = true;
    // The easing maps a sequence's progress to its playhead, so any other curve would shift the
    // times at which its items run.
    tween.easing.ease = EaseType::Linear;
    TweenSystem& system = TweenSystem::Of(world);
    return Sequence(system, system.Start(std::move(tween)).Handle());
}

} // namespace rl
