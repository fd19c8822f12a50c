/*
 * Holds the rules that move a ScrollState, one axis at a time, between three modes: dragged by a
 * pointer, carried by a tween to a page, or coasting freely. A drag runs Begin, Move, End; once it
 * has ended, StepScroll advances each axis by its tween while that is unfinished and by free
 * motion after. Starting a drag or setting a position stops the tweens, so that two sources never
 * drive the same offset.
 */
#include "engine/ui/scroll_state.h"

#include <algorithm>
#include <cmath>

namespace rl::ui {

namespace {

bool Scrolls(const ScrollSettings& settings, int axis) {
    return axis == 0 ? settings.horizontal : settings.vertical;
}

float MaxOffset(const ScrollGeometry& geometry, int axis) {
    return ScrollMaxOffset(geometry.content[axis], geometry.viewport[axis]);
}

// Marks both tweens Done without touching the offset, so the content stays wherever the tween had
// brought it.
void StopTweens(ScrollState& state) {
    for (ScrollTween& tween : state.tweens)
        tween.elapsed = tween.duration;
}

} // namespace

void BeginScrollDrag(ScrollState& state, glm::vec2 pointer) {
    StopTweens(state);
    state.dragging = true;
    state.velocity = glm::vec2(0.0f);
    // Moves are measured from these two anchors, not from the previous frame, so an edge's
    // resistance does not build up from frame to frame. Pressed at 200 with the offset at 40, a
    // pointer now at 170 asks for 40 - (170 - 200) = 70.
    state.dragPointerStart = pointer;
    state.dragOffsetStart = state.offset;
}

void MoveScrollDrag(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry,
                    glm::vec2 pointer, float deltaTime) {
    if (!state.dragging) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (!Scrolls(settings, axis)) continue;
        // The content moves with the pointer: a pointer going left or up shows what lies right or below.
        const float wanted = state.dragOffsetStart[axis] - (pointer[axis] - state.dragPointerStart[axis]);
        const float next =
            DraggedScrollOffset(settings.motion, wanted, MaxOffset(geometry, axis), geometry.viewport[axis]);
        // Must run before the offset is overwritten, since it needs the distance just moved. It
        // uses the content's movement rather than the pointer's, so a drag held back at an edge
        // also releases more slowly.
        state.velocity[axis] = DragVelocity(state.velocity[axis], next - state.offset[axis], deltaTime);
        state.offset[axis] = next;
    }
}

void EndScrollDrag(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry) {
    if (!state.dragging) return;
    state.dragging = false;
    // Without paging the velocity is kept, and StepScroll coasts on from it.
    if (!settings.paging) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (!Scrolls(settings, axis)) continue;
        const int32_t page =
            ScrollPageOnRelease(state.offset[axis], state.velocity[axis], settings.flickSpeed,
                                geometry.content[axis], geometry.viewport[axis]);
        state.tweens[axis] = {state.offset[axis],
                              ScrollPageOffset(page, geometry.content[axis], geometry.viewport[axis]),
                              settings.snapDuration, 0.0f};
        // With a snap duration of 0 the tween is Done from the start and StepScroll would skip it,
        // so the target has to be applied here.
        state.offset[axis] = state.tweens[axis].Offset();
        // The flick has been spent on choosing the page; speed left over would set the content
        // coasting once the tween ends.
        state.velocity[axis] = 0.0f;
    }
}

void StepScroll(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry,
                float deltaTime) {
    // Written as a negation so that a NaN frame time is turned away along with zero and negative
    // ones.
    if (state.dragging || !(deltaTime > 0.0f)) return;
    for (int axis = 0; axis < 2; ++axis) {
        ScrollTween& tween = state.tweens[axis];
        if (!tween.Done()) {
            tween.elapsed += deltaTime;
            state.offset[axis] = tween.Offset();
            continue;
        }
        // Axes that do not scroll pass through here too, so they are also held to their edges when
        // the content or viewport changes size.
        const ScrollAxisMotion next =
            StepReleasedScroll(settings.motion, {state.offset[axis], state.velocity[axis]},
                               MaxOffset(geometry, axis), deltaTime);
        state.offset[axis] = next.offset;
        state.velocity[axis] = next.velocity;
    }
}

int32_t CurrentScrollPage(const ScrollState& state, const ScrollGeometry& geometry, ScrollAxis axis) {
    const int i = static_cast<int>(axis);
    const ScrollTween& tween = state.tweens[i];
    const float offset = tween.Done() ? state.offset[i] : tween.to;
    // A velocity of 0 meets neither flick test, which leaves the nearest page.
    return ScrollPageOnRelease(offset, 0.0f, 1.0f, geometry.content[i], geometry.viewport[i]);
}

void JumpToScrollPage(ScrollState& state, const ScrollGeometry& geometry, ScrollAxis axis, int32_t page,
                      float duration) {
    const int i = static_cast<int>(axis);
    // The drag ends for both axes, but only the chosen axis loses its velocity and gets a new
    // tween.
    state.dragging = false;
    state.velocity[i] = 0.0f;
    // An infinite duration would never be Done and would hold the content at its starting offset,
    // so a duration that is not finite jumps at once.
    state.tweens[i] = {state.offset[i], ScrollPageOffset(page, geometry.content[i], geometry.viewport[i]),
                       std::isfinite(duration) ? duration : 0.0f, 0.0f};
    state.offset[i] = state.tweens[i].Offset();
}

glm::vec2 NormalizedScrollPosition(const ScrollState& state, const ScrollGeometry& geometry) {
    return {NormalizedScrollPosition(state.offset.x, MaxOffset(geometry, 0)),
            NormalizedScrollPosition(state.offset.y, MaxOffset(geometry, 1))};
}

void SetNormalizedScrollPosition(ScrollState& state, const ScrollGeometry& geometry, glm::vec2 position) {
    StopTweens(state);
    for (int axis = 0; axis < 2; ++axis) {
        // std::clamp would let NaN through, so anything not finite becomes 0, the content's start.
        const float t = std::isfinite(position[axis]) ? std::clamp(position[axis], 0.0f, 1.0f) : 0.0f;
        state.offset[axis] = t * MaxOffset(geometry, axis);
        state.velocity[axis] = 0.0f;
    }
}

} // namespace rl::ui
