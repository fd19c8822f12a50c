#pragma once
// How a scroll view's content moves along one axis. The offset is how far the content is scrolled,
// in pixels: 0 shows its start (left or top edge), ScrollMaxOffset its end. A drag moves it with the
// pointer and, past an edge, gives ever less ground (elastic); let go, it coasts and slows down
// (inertia), and springs back inside the edges over about the elasticity time.

#include <glm/glm.hpp>

namespace rl::ui {

struct ScrollAxisSettings {
    bool elastic = true;             // false: clamped at the edges
    float elasticity = 0.1f;         // seconds the content takes to spring back inside an edge
    bool inertia = true;             // coasts on after a drag
    float decelerationRate = 0.135f; // the part of its speed the content keeps each second
};

struct ScrollAxisMotion {
    float offset = 0.0f;
    float velocity = 0.0f; // pixels a second, the offset's
};

float ScrollMaxOffset(float contentSize, float viewportSize);

// Where a drag that asks for `wanted` puts the content: as asked within the edges; past one, the
// overshoot shrinks so that it never reaches a viewport's length.
float DraggedScrollOffset(const ScrollAxisSettings& settings, float wanted, float maxOffset,
                          float viewportSize);

// The drag's speed, smoothed over the last few frames (about a twentieth of a second) so that a
// flick's last frame alone does not decide it.
float DragVelocity(float previousVelocity, float offsetMoved, float deltaTime);

// One frame of the content on its own (no pointer holds it).
ScrollAxisMotion StepReleasedScroll(const ScrollAxisSettings& settings, ScrollAxisMotion motion,
                                    float maxOffset, float deltaTime);

// 0 at the start, 1 at the end; 0 when the content fits the viewport.
float NormalizedScrollPosition(float offset, float maxOffset);

// The scroll bar's handle along its bar, 0 at the start, 1 at the end: as long as the part of the
// content shown (at least `minSize`), placed at the normalised position.
struct ScrollBarHandle {
    float start = 0.0f;
    float end = 1.0f;
};
ScrollBarHandle ScrollBarHandleFor(float offset, float contentSize, float viewportSize, float minSize);

// A critically damped spring towards `target` reaching it in about `smoothTime` seconds; updates
// the velocity.
float SmoothDampTowards(float current, float target, float& velocity, float smoothTime, float deltaTime);

} // namespace rl::ui
