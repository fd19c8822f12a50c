#pragma once
// A scroll view's content position on both axes as pointers and time move it: a drag moves it
// with the pointer, a release lets it coast (or, paging, eases it onto a page), and every frame
// brings it back inside its edges. The ScrollView component feeds it its pointer and frame times.

#include "engine/ui/scroll_motion.h"
#include "engine/ui/scroll_paging.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace rl::ui {

enum class ScrollAxis : uint8_t { Horizontal, Vertical };

struct ScrollSettings {
    bool horizontal = true; // scrolls along x at all
    bool vertical = true;
    ScrollAxisSettings motion;
    bool paging = false;        // a release rests on a page (a viewport's length)
    float flickSpeed = 500.0f;  // pixels a second: a release this fast goes on to the next page
    float snapDuration = 0.25f; // seconds of real time a release takes to reach its page
};

struct ScrollGeometry {
    glm::vec2 content{0.0f};  // the content's size, pixels
    glm::vec2 viewport{0.0f}; // the part shown
};

struct ScrollState {
    glm::vec2 offset{0.0f};   // how far the content is scrolled on each axis (scroll_motion.h)
    glm::vec2 velocity{0.0f}; // of the offset, pixels a second
    bool dragging = false;
    glm::vec2 dragPointerStart{0.0f};
    glm::vec2 dragOffsetStart{0.0f};
    std::array<ScrollTween, 2> tweens{}; // a move to a page, per axis, while not Done
};

void BeginScrollDrag(ScrollState& state, glm::vec2 pointer);
// Also once a frame while the pointer is held still, so that a drag that stops before its release
// does not fling the content.
void MoveScrollDrag(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry,
                    glm::vec2 pointer, float deltaTime);
void EndScrollDrag(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry);
// One frame of real time.
void StepScroll(ScrollState& state, const ScrollSettings& settings, const ScrollGeometry& geometry,
                float deltaTime);

// The page on an axis that the content shows (or is on its way to).
int32_t CurrentScrollPage(const ScrollState& state, const ScrollGeometry& geometry, ScrollAxis axis);
// Moves to `page` over `duration` seconds of real time, or at once for 0; a drag in progress ends.
void JumpToScrollPage(ScrollState& state, const ScrollGeometry& geometry, ScrollAxis axis, int32_t page,
                      float duration);

// Each axis from 0 (the content's start: left, top) to 1 (its end).
glm::vec2 NormalizedScrollPosition(const ScrollState& state, const ScrollGeometry& geometry);
void SetNormalizedScrollPosition(ScrollState& state, const ScrollGeometry& geometry, glm::vec2 position);

} // namespace rl::ui
