/*
 * Checks the scroll arithmetic with no world and no pointer: the tests call the free functions
 * directly and read the ScrollState they change. That state is what carries over between calls,
 * while settings and geometry are handed in each time. A drag is a begin, one move per frame and
 * an end. What follows the release, be it coasting, springing back or snapping to a page, comes
 * about as StepScroll is called for further frames.
 */
#include "engine/ui/scroll_state.h"

#include <gtest/gtest.h>

namespace rl::ui {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 200 x 100 viewport on content of 800 x 100: four horizontal pages.
const ScrollGeometry kGeometry{{800, 100}, {200, 100}};

// A drag from `from` by `by` pixels in `frames` even frames, then the release.
void Drag(ScrollState& state, const ScrollSettings& settings, glm::vec2 from, glm::vec2 by, int frames) {
    BeginScrollDrag(state, from);
    // Counts from 1 so that the last move lands exactly on `from + by`. The frame time is fixed,
    // so `frames` sets the speed: 60 pixels over 3 frames is 1200 pixels a second, over 6 frames
    // 600.
    for (int frame = 1; frame <= frames; ++frame)
        MoveScrollDrag(state, settings, kGeometry, from + by * (float(frame) / float(frames)), kFrame);
    EndScrollDrag(state, settings, kGeometry);
}

void Advance(ScrollState& state, const ScrollSettings& settings, float seconds) {
    // Cut to whole frames: 0.25 s gives 15 steps.
    for (int frame = 0; frame < int(seconds * 60); ++frame)
        StepScroll(state, settings, kGeometry, kFrame);
}

TEST(ScrollState, DragsMoveTheContentOnTheAxesThatScroll) {
    ScrollSettings settings;
    settings.motion.inertia = false;
    ScrollState state;
    Drag(state, settings, {300, 50}, {-150, -40}, 10);
    EXPECT_FLOAT_EQ(state.offset.x, 150) << "a pointer going left shows what lies right";
    EXPECT_GT(state.offset.y, 0) << "content that fits gives a little, elastically";
    Advance(state, settings, 1);
    EXPECT_FLOAT_EQ(state.offset.y, 0) << "and goes back";
    settings.horizontal = false;
    Drag(state, settings, {300, 50}, {-150, 0}, 10);
    EXPECT_FLOAT_EQ(state.offset.x, 150) << "an axis that does not scroll stays";
    // 150 of the 600 pixels there are to scroll, 800 of content less 200 of viewport.
    EXPECT_FLOAT_EQ(NormalizedScrollPosition(state, kGeometry).x, 0.25f);
    SetNormalizedScrollPosition(state, kGeometry, {1, 0.5f});
    EXPECT_FLOAT_EQ(state.offset.x, 600);
}

TEST(ScrollState, AFlickCoastsAndADragPastTheEndSpringsBack) {
    const ScrollSettings settings;
    ScrollState state;
    Drag(state, settings, {300, 50}, {-60, 0}, 6);
    const float released = state.offset.x;
    EXPECT_GT(state.velocity.x, 0);
    Advance(state, settings, 0.5f);
    EXPECT_GT(state.offset.x, released + 20) << "coasts on";
    // Held still before the release: no fling.
    ScrollState held;
    BeginScrollDrag(held, {300, 50});
    MoveScrollDrag(held, settings, kGeometry, {240, 50}, kFrame);
    // The 60 pixels came in a single frame. Half a second of moves to the same point has to bring
    // that speed down before the release.
    for (int frame = 0; frame < 30; ++frame)
        MoveScrollDrag(held, settings, kGeometry, {240, 50}, kFrame);
    EndScrollDrag(held, settings, kGeometry);
    Advance(held, settings, 0.5f);
    EXPECT_NEAR(held.offset.x, 60, 1);
    // Dragged far past the end: shown only part of the way, back on the end once let go.
    ScrollState past;
    Drag(past, settings, {300, 50}, {-1000, 0}, 10);
    // The full 1000 pixels would be 400 past the end at 600.
    EXPECT_GT(past.offset.x, 600);
    EXPECT_LT(past.offset.x, 600 + 200);
    Advance(past, settings, 2);
    EXPECT_FLOAT_EQ(past.offset.x, 600);
}

TEST(ScrollState, PagingSnapsOnReleaseAndJumps) {
    ScrollSettings settings;
    settings.paging = true;
    struct Case {
        const char* what;
        glm::vec2 by;
        int frames;
        int32_t page;
    };
    const Case cases[] = {
        {"a slow short drag falls back", {-80, 0}, 60, 0},
        {"a slow long drag goes on", {-120, 0}, 60, 1},
        {"a flick goes to the next page", {-60, 0}, 3, 1},
        {"a flick back from the start stays on the first", {60, 0}, 3, 0},
    };
    for (const Case& c : cases) {
        ScrollState state;
        Drag(state, settings, {300, 50}, c.by, c.frames);
        // Read right after the release, this is the page being headed for: the flick has moved 60
        // of a page's 200 pixels, nearer page 0, yet gives 1.
        EXPECT_EQ(CurrentScrollPage(state, kGeometry, ScrollAxis::Horizontal), c.page) << c.what;
        Advance(state, settings, settings.snapDuration + 0.1f);
        EXPECT_FLOAT_EQ(state.offset.x, ScrollPageOffset(c.page, 800, 200)) << c.what;
    }
    ScrollState state;
    JumpToScrollPage(state, kGeometry, ScrollAxis::Horizontal, 3, 0);
    EXPECT_FLOAT_EQ(state.offset.x, 600) << "at once";
    JumpToScrollPage(state, kGeometry, ScrollAxis::Horizontal, 1, 0.5f);
    EXPECT_EQ(CurrentScrollPage(state, kGeometry, ScrollAxis::Horizontal), 1) << "on its way";
    Advance(state, settings, 0.25f);
    EXPECT_GT(state.offset.x, 200);
    EXPECT_LT(state.offset.x, 600);
    // 0.55 s in all, past the 0.5 s of the jump.
    Advance(state, settings, 0.3f);
    EXPECT_FLOAT_EQ(state.offset.x, 200);
    JumpToScrollPage(state, kGeometry, ScrollAxis::Horizontal, 99, 0);
    EXPECT_FLOAT_EQ(state.offset.x, 600) << "past the last page is the last";
}

} // namespace
} // namespace rl::ui
