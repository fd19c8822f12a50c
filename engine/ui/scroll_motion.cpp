/*
 * Pure arithmetic for one scroll axis: the caller keeps offset and velocity and passes them in
 * each frame. While dragged, the offset comes from DraggedScrollOffset and the speed from
 * DragVelocity; after release, StepReleasedScroll coasts or springs back. Offsets inside the
 * content run from 0 to ScrollMaxOffset.
 */
#include "engine/ui/scroll_motion.h"

#include <algorithm>
#include <cmath>

namespace rl::ui {

namespace {

// Below this speed (pixels a second) coasting stops: the content would only creep.
constexpr float kRestSpeed = 1.0f;

// How far an overshoot of `over` pixels shows: close to it for small ones, never a viewport.
float RubberBand(float over, float viewportSize) {
    if (viewportSize <= 0.0f) return 0.0f;
    // The result nears viewportSize but never reaches it: 100 pixels over in a viewport of 400
    // show as about 48.
    const float shown = (1.0f - 1.0f / (std::abs(over) * 0.55f / viewportSize + 1.0f)) * viewportSize;
    return over < 0.0f ? -shown : shown;
}

} // namespace

float ScrollMaxOffset(float contentSize, float viewportSize) {
    const float max = contentSize - viewportSize;
    // Content that fits, or a size that is not finite, gives 0, which keeps the clamps below
    // valid.
    return std::isfinite(max) && max > 0.0f ? max : 0.0f;
}

float DraggedScrollOffset(const ScrollAxisSettings& settings, float wanted, float maxOffset,
                          float viewportSize) {
    if (!std::isfinite(wanted)) return 0.0f;
    const float inside = std::clamp(wanted, 0.0f, maxOffset);
    if (!settings.elastic) return inside;
    // Only the part beyond the edge is damped; inside the range the difference is 0 and the offset
    // follows the pointer exactly.
    return inside + RubberBand(wanted - inside, viewportSize);
}

float DragVelocity(float previousVelocity, float offsetMoved, float deltaTime) {
    if (!(deltaTime > 0.0f)) return previousVelocity;
    const float now = offsetMoved / deltaTime;
    // Blends towards the newest speed, by a third at 1/60 s and fully from 0.05 s on, so one
    // uneven frame does not decide the coasting speed.
    return previousVelocity + (now - previousVelocity) * std::min(1.0f, deltaTime * 20.0f);
}

ScrollAxisMotion StepReleasedScroll(const ScrollAxisSettings& settings, ScrollAxisMotion motion,
                                    float maxOffset, float deltaTime) {
    if (!(deltaTime > 0.0f)) return motion;
    const float edge = std::clamp(motion.offset, 0.0f, maxOffset);
    // Outside the range the spring alone moves the content; inertia waits until the offset is back
    // inside.
    if (motion.offset != edge) {
        if (!settings.elastic) return {edge, 0.0f};
        motion.offset =
            SmoothDampTowards(motion.offset, edge, motion.velocity, settings.elasticity, deltaTime);
        // Close enough to rest on the edge: a spring only nears it.
        if (std::abs(motion.offset - edge) < 0.5f) motion = {edge, 0.0f};
        return motion;
    }
    if (!settings.inertia) return {motion.offset, 0.0f};
    // The rate is the share of speed left after one second; raising it to deltaTime makes the
    // decay independent of the frame rate.
    motion.velocity *= std::pow(std::clamp(settings.decelerationRate, 0.0f, 1.0f), deltaTime);
    if (std::abs(motion.velocity) < kRestSpeed) motion.velocity = 0.0f;
    motion.offset += motion.velocity * deltaTime;
    // An elastic axis may coast past the edge, and the next step springs it back.
    if (!settings.elastic && (motion.offset < 0.0f || motion.offset > maxOffset))
        motion = {std::clamp(motion.offset, 0.0f, maxOffset), 0.0f};
    return motion;
}

float NormalizedScrollPosition(float offset, float maxOffset) {
    if (!(maxOffset > 0.0f)) return 0.0f;
    return std::clamp(offset / maxOffset, 0.0f, 1.0f);
}

ScrollBarHandle ScrollBarHandleFor(float offset, float contentSize, float viewportSize, float minSize) {
    const float maxOffset = ScrollMaxOffset(contentSize, viewportSize);
    if (!(maxOffset > 0.0f)) return {};
    // Content 1000 in a viewport of 400 gives size 0.4; at offset 300 of 600 the handle runs from
    // 0.3 to 0.7.
    const float size = std::clamp(viewportSize / contentSize, std::clamp(minSize, 0.0f, 1.0f), 1.0f);
    const float start = NormalizedScrollPosition(offset, maxOffset) * (1.0f - size);
    return {start, start + size};
}

float SmoothDampTowards(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps the division below finite when the time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Never past the target: a spring that overshoots would bounce off the edge.
    if ((target - current > 0.0f) == (next > target)) {
        next = target;
        velocity = 0.0f;
    }
    return next;
}

} // namespace rl::ui
