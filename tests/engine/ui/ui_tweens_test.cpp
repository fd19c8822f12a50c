// Tweens of UI elements on the tween system, stepped by hand: each reaches half-way at half time
// and its end at the end, and dies with its element.

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/tween/tween_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>

namespace rl::test {
namespace {

// Starts each UI tween on an element with known values, steps time by hand and compares what the
// element then holds. Make supplies the element, and each row of the table pairs a function that
// starts a tween with one that reads its value. The readers widen numbers, positions and colours
// to a vec4, so one loop can check them all. Element holds plain pointers into the world, which
// may be used only until its object is destroyed.
glm::vec4 AsVector(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// An element as the tweens see it: its rectangle, its image and its group.
struct Element {
    ui::RectTransform* rect = nullptr;
    ui::Image* image = nullptr;
    ui::CanvasGroup* group = nullptr;
};

class UiTweensTest : public TweenTest {
protected:
    // The pointers are filled in while Build runs its callback, so they are ready for the setters
    // after it.
    Element Make(const char* name) {
        Element made;
        Build(name, [&](GameObject& o) {
            made.rect = &o.AddComponent<ui::RectTransform>();
            made.image = &o.AddComponent<ui::Image>();
            made.group = &o.AddComponent<ui::CanvasGroup>();
        });
        made.rect->SetAnchoredPosition({10, 20});
        made.image->SetColor({0, 0, 0, 1});
        // The start values fix the expected halves: a fill from 0.2 to 1 is 0.6 half-way, and a
        // position from (10, 20) to (30, -20) is (20, 0).
        made.image->SetFillAmount(0.2f);
        return made;
    }
};

TEST_F(UiTweensTest, EachReachesHalfWayAndItsEndAndDiesWithItsElement) {
    const struct {
        const char* name;
        // Takes the duration in seconds, so the same row can start a short tween and a long one.
        std::function<Tween(Element&, double)> start;
        std::function<glm::vec4(const Element&)> read;
        glm::vec4 half, end;
    } cases[] = {
        {"fill amount", [](Element& e, double d) { return ui::FillAmountTo(*e.image, 1.0f, d); },
         [](const Element& e) { return glm::vec4(e.image->FillAmount()); }, glm::vec4(0.6f), glm::vec4(1.0f)},
        {"graphic colour",
         [](Element& e, double d) {
             return ui::ColorTo(*e.image, {1, 0.5f, 0, 0}, d);
         },
         [](const Element& e) { return AsVector(e.image->GetColor()); },
         {0.5f, 0.25f, 0, 0.5f},
         {1, 0.5f, 0, 0}},
        {"graphic alpha",
         [](Element& e, double d) { return ui::FadeTo(*e.image, 0.0f, d); },
         [](const Element& e) { return AsVector(e.image->GetColor()); },
         {0, 0, 0, 0.5f},
         {0, 0, 0, 0}},
        {"canvas group alpha", [](Element& e, double d) { return ui::FadeTo(*e.group, 0.2f, d); },
         [](const Element& e) { return glm::vec4(e.group->Alpha()); }, glm::vec4(0.6f), glm::vec4(0.2f)},
        {"anchored position",
         [](Element& e, double d) {
             return ui::AnchoredPositionTo(*e.rect, {30, -20}, d);
         },
         [](const Element& e) { return glm::vec4(e.rect->AnchoredPosition(), 0, 0); },
         {20, 0, 0, 0},
         {30, -20, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Element kept = Make("Kept");
        Element doomed = Make("Doomed");
        // With a linear ease half the time means half the way, which the expected values rely on.
        Tween running = c.start(kept, 1.0).SetEase(EaseType::Linear);
        Tween dying = c.start(doomed, 4.0).SetEase(EaseType::Linear); // still running at the end
        // Two steps of 0.25 s reach the middle of the 1 s tween.
        Frames(2, 0.25);
        const glm::vec4 half = c.read(kept);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(half[i], c.half[i], 1e-5f) << "half-way, " << i;
        EXPECT_TRUE(dying.IsAlive());

        // The doomed tween has run only 0.5 s of its 4 s, so its end can come only from the loss
        // of its element.
        world.Destroy(doomed.rect->GetGameObject());
        Frames(2, 0.25);
        const glm::vec4 end = c.read(kept);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(end[i], c.end[i], 1e-5f) << "at the end, " << i;
        EXPECT_FALSE(running.IsAlive()) << "done";
        EXPECT_FALSE(dying.IsAlive()) << "gone with its element";
        // Its tween is done and its values are read, so the element can go before the next case
        // builds another "Kept".
        world.Destroy(kept.rect->GetGameObject());
        Frames(1, 0.25);
    }
}

// OutBack runs past its target before settling on it, so without a limit alpha and fill would rise
// above 1 on the way.
TEST_F(UiTweensTest, AnOvershootingEaseKeepsAlphasAndFillsWithinZeroToOne) {
    Element e = Make("Element");
    e.image->SetColor({0, 0, 0, 0.5f});
    ui::FadeTo(*e.image, 1.0f, 1.0).SetEase(EaseType::OutBack);
    ui::FillAmountTo(*e.image, 1.0f, 1.0).SetEase(EaseType::OutBack);
    // Eight steps of 0.125 s cover the whole second, and checking after each one catches an
    // overshoot that the end value would hide.
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1, 0.125);
        EXPECT_LE(e.image->GetColor().a, 1.0f) << frame;
        EXPECT_LE(e.image->FillAmount(), 1.0f) << frame;
    }
    EXPECT_FLOAT_EQ(e.image->GetColor().a, 1.0f);
}

} // namespace
} // namespace rl::test
