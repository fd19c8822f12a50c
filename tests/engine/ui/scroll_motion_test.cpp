/*
 * Checks the arithmetic of scrolling apart from any widget. A drag is turned into the offset
 * shown, a released axis is stepped frame by frame until it rests, and the offset is turned into a
 * position and a scroll bar's handle. For paged content, the release picks a page, the page gives
 * an offset, and a tween eases towards such a target. Offsets run from 0 to the content's length
 * less the viewport's.
 */
#include "engine/ui/scroll_motion.h"
#include "engine/ui/scroll_paging.h"

#include <gtest/gtest.h>

namespace rl::ui {
namespace {

TEST(ScrollMotion, DragsElasticallyPastTheEdges) {
    // The default settings are elastic; the other copy differs in that alone.
    const ScrollAxisSettings elastic;
    ScrollAxisSettings clamped;
    clamped.elastic = false;
    // The arguments are the offset asked for, the greatest offset and the viewport's length.
    // Within 0 to 300 a drag is followed exactly.
    EXPECT_FLOAT_EQ(DraggedScrollOffset(elastic, 120, 300, 200), 120);
    EXPECT_FLOAT_EQ(DraggedScrollOffset(clamped, -50, 300, 200), 0);
    EXPECT_FLOAT_EQ(DraggedScrollOffset(clamped, 350, 300, 200), 300);
    // Past an edge the content follows ever less, and never a viewport's length.
    float previous = 0.0f;
    // The distances grow, so comparing with the one before shows that a longer drag still moves
    // the content further. The check at the far edge, 300, expects the same give as at 0.
    for (float over : {10.0f, 100.0f, 1000.0f, 1e7f}) {
        const float shown = -DraggedScrollOffset(elastic, -over, 300, 200);
        EXPECT_GT(shown, previous) << over;
        EXPECT_LT(shown, over) << over;
        EXPECT_LT(shown, 200) << over;
        EXPECT_NEAR(DraggedScrollOffset(elastic, 300 + over, 300, 200) - 300, shown, 1e-3f) << over;
        previous = shown;
    }
}

// Runs the released content for `seconds` of 60 Hz frames.
ScrollAxisMotion Release(const ScrollAxisSettings& settings, ScrollAxisMotion motion, float maxOffset,
                         float seconds) {
    // The cast cuts off any part of a frame: 0.25 seconds are 15 frames and 0.05 are 3.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        motion = StepReleasedScroll(settings, motion, maxOffset, 1.0f / 60.0f);
    return motion;
}

TEST(ScrollMotion, CoastsSlowsAndSpringsBack) {
    const ScrollAxisSettings settings;
    // A flick coasts on, slower and slower, and comes to rest.
    const ScrollAxisMotion coasting = Release(settings, {100, 400}, 1000, 0.25f);
    // At an unchanged 400 a second, 0.25 seconds would take it from 100 to 200; slowing down, it
    // must still get past 150.
    EXPECT_GT(coasting.offset, 150);
    EXPECT_LT(coasting.velocity, 400);
    EXPECT_GT(coasting.velocity, 0);
    const ScrollAxisMotion rest = Release(settings, {100, 400}, 1000, 10);
    EXPECT_FLOAT_EQ(rest.velocity, 0);
    EXPECT_LT(rest.offset, 100 + 400 / 2.0f) << "slows down all the way";
    // Without inertia it stops where it was let go.
    ScrollAxisSettings still = settings;
    // The speed of 400 at release is then ignored, so the offset stays at 100.
    still.inertia = false;
    EXPECT_FLOAT_EQ(Release(still, {100, 400}, 1000, 1).offset, 100);
    // Past either edge it springs back onto it, and stays.
    for (float start : {-80.0f, 1090.0f}) {
        // Let go without speed, so the spring alone moves it. It must settle on the edge within
        // the second, not just come nearer to it.
        const ScrollAxisMotion back = Release(settings, {start, 0}, 1000, 1);
        EXPECT_FLOAT_EQ(back.offset, start < 0 ? 0 : 1000) << start;
        EXPECT_FLOAT_EQ(back.velocity, 0) << start;
    }
    // A flick into the edge overshoots it and comes back.
    const ScrollAxisMotion into = Release(settings, {990, 2000}, 1000, 0.05f);
    // At 2000 a second a frame covers about 33, so the 10 left before the edge are soon passed.
    // The next check goes on from this state, speed included.
    EXPECT_GT(into.offset, 1000);
    EXPECT_FLOAT_EQ(Release(settings, into, 1000, 2).offset, 1000);
}

TEST(ScrollMotion, NormalizedPositionAndScrollBar) {
    EXPECT_FLOAT_EQ(NormalizedScrollPosition(150, 300), 0.5f);
    EXPECT_FLOAT_EQ(NormalizedScrollPosition(-20, 300), 0.0f);
    // Content that cannot scroll has a greatest offset of 0; the answer is 0, not a division by
    // it.
    EXPECT_FLOAT_EQ(NormalizedScrollPosition(50, 0), 0.0f);
    // 200 of 800 shown, at the middle: a quarter of the bar, halfway along what is left.
    const ScrollBarHandle middle = ScrollBarHandleFor(300, 800, 200, 0.1f);
    // The handle takes 200 / 800 = 0.25 of the bar. The offset is 300 of 600, so the start is half
    // of the remaining 0.75, which is 0.375.
    EXPECT_FLOAT_EQ(middle.start, 0.375f);
    EXPECT_FLOAT_EQ(middle.end, 0.625f);
    const ScrollBarHandle tiny = ScrollBarHandleFor(1e6f - 10, 1e6f, 10, 0.1f);
    EXPECT_FLOAT_EQ(tiny.end - tiny.start, 0.1f) << "never smaller than its minimum";
    // Content shorter than the viewport gives a handle that fills the bar.
    const ScrollBarHandle fits = ScrollBarHandleFor(0, 100, 200, 0.1f);
    EXPECT_FLOAT_EQ(fits.start, 0);
    EXPECT_FLOAT_EQ(fits.end, 1);
}

TEST(ScrollPaging, PagesAndTheirOffsets) {
    // A part of a page counts as one, so 250 over 100 makes 3. Without a page length there is
    // still one page.
    EXPECT_EQ(ScrollPageCount(250, 100), 3);
    EXPECT_EQ(ScrollPageCount(300, 100), 3);
    EXPECT_EQ(ScrollPageCount(50, 100), 1);
    EXPECT_EQ(ScrollPageCount(300, 0), 1);
    EXPECT_FLOAT_EQ(ScrollPageOffset(1, 250, 100), 100);
    // Two pages of 100 would be 200, but the greatest offset is 250 - 100 = 150. A page number out
    // of range is brought to the nearest page there is.
    EXPECT_FLOAT_EQ(ScrollPageOffset(2, 250, 100), 150) << "the last page ends at the content's end";
    EXPECT_FLOAT_EQ(ScrollPageOffset(9, 250, 100), 150);
    EXPECT_FLOAT_EQ(ScrollPageOffset(-3, 250, 100), 0);
    // The quotient is far beyond a 32-bit integer, so it has to be limited before it is converted.
    EXPECT_GT(ScrollPageCount(1e30f, 1e-3f), 1) << "no overflow";
}

TEST(ScrollPaging, ReleaseSnapsToTheNearestPageOrTheNextOnAFlick) {
    struct Case {
        float offset;
        float velocity;
        int32_t page;
    };
    // Four pages of 100 over 400, with a flick at 500 pixels a second.
    const Case cases[] = {
        {40, 0, 0},    {60, 0, 1},    {149, 0, 1},    {151, 0, 2},    {-60, 0, 0},    {390, 0, 3},
        {40, 600, 1},  {160, 600, 2}, {100, 600, 2},  {160, -600, 1}, {100, -600, 0}, {40, 499, 0},
        {300, 900, 3}, {0, -900, 0},  {340, -900, 3}, {5000, 0, 3},
    };
    // At 160, between pages 1 and 2, a flick of 600 goes on to 2 and one of -600 back to 1;
    // exactly on a page, at 100, it moves a whole page. A speed of 499 is no flick, so 40 falls
    // back to the nearest page, 0.
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPageOnRelease(c.offset, c.velocity, 500, 400, 100), c.page)
            << c.offset << " at " << c.velocity;
}

TEST(ScrollPaging, TweenEasesToItsTarget) {
    // The values are the start, the target, the duration and the time elapsed.
    ScrollTween tween{100, 300, 0.5f, 0};
    EXPECT_FLOAT_EQ(tween.Offset(), 100);
    tween.elapsed = 0.25f;
    EXPECT_FLOAT_EQ(tween.Offset(), 200);
    tween.elapsed = 0.1f;
    // A fifth of the time has passed, and even motion would be at 140; easing in must still be
    // short of that.
    EXPECT_LT(tween.Offset(), 100 + 200 * 0.2f) << "eases in";
    tween.elapsed = 0.6f;
    // Time past the duration counts as done, and the offset stays on the target instead of running
    // beyond it.
    EXPECT_TRUE(tween.Done());
    EXPECT_FLOAT_EQ(tween.Offset(), 300);
    EXPECT_FLOAT_EQ((ScrollTween{100, 300, 0, 0}).Offset(), 300) << "no duration: at once";
}

} // namespace
} // namespace rl::ui
