/*
 * Drives a dropdown through clicks and presses in a loaded scene and checks that its open flag,
 * its list object, its value and its change events agree. The fixture loads a shut list with
 * option 1 selected and records the index of each change. The tests then press the caption, the
 * rows or a point elsewhere, or set the value and options directly, and compare the record.
 */
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

using ui::Dropdown;

// A dropdown of 200 x 40 at (100, 500) with three options, its list (rows of 40) below it, shut.
class DropdownTest : public WidgetWorld {
protected:
    void SetUp() override {
        std::string list = ElementJson("List", 0, -120, 200, 0, kImage);
        // Replacing zero characters inserts the flag before the components, so the list object
        // starts inactive.
        list.replace(list.find(R"("components")"), 0, R"("active": false, )");
        Load(ElementJson("Dropdown", 100, 500, 200, 40,
                         kImage +
                             R"(, {"type": "Dropdown", "fields": {"_options": ["quality.low", "quality.mid",
                         "quality.high"], "_value": 1, "_list": {"ref": "ListRect"}, "_itemHeight": 40}})",
                         list));
        dropdown = &Find<Dropdown>("Dropdown");
        dropdown->ValueChanged().Subscribe([this](int32_t index) { changes.push_back(index); });
    }
    bool ListShown() { return dropdown->GetGameObject().Child(0).ActiveSelf(); }
    // The screen point of option `index`'s row (the list's top edge is the dropdown's bottom).
    static glm::vec2 Row(int index) { return Screen(200, 500 - 20 - 40.0f * float(index)); }

    Dropdown* dropdown = nullptr;
    std::vector<int32_t> changes;
};

TEST_F(DropdownTest, AClickOpensTheListAndAnOptionSelectsAndClosesIt) {
    EXPECT_EQ(dropdown->CaptionKey(), "quality.mid");
    EXPECT_FALSE(ListShown());
    Click(Screen(200, 520));
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_TRUE(ListShown());
    ASSERT_EQ(dropdown->Items().size(), 3u);
    EXPECT_EQ(dropdown->Items()[2]->Label(), "quality.high");
    // Row 2's middle is at y = 500 - 20 - 80 = 400, two rows below the first at 480.
    Click(Row(2));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(changes, std::vector<int32_t>{2});
    // Open again: the same option is no change; the caption closes it again.
    Click(Screen(200, 520));
    Click(Row(2));
    Click(Screen(200, 520));
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(changes, std::vector<int32_t>{2});
}

TEST_F(DropdownTest, APressOutsideClosesWithoutSelecting) {
    Click(Screen(200, 520));
    // Only the press is sent here, so the check below sees the state before the release.
    Pointer(PointerPhase::Began, Screen(900, 100));
    EXPECT_FALSE(dropdown->IsOpen()) << "closed as the press goes down";
    Pointer(PointerPhase::Ended, Screen(900, 100));
    Click(Row(0));
    EXPECT_EQ(dropdown->Value(), 1) << "a shut list's rows are not there to click";
    EXPECT_TRUE(changes.empty());
    // The dropdown is shut at this point, so the caption click below would open it if it still
    // took clicks.
    dropdown->SetInteractable(false);
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen()) << "not interactable";
}

TEST_F(DropdownTest, TheSelectedIndexIsClampedToTheOptions) {
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->Value(), 2);
    dropdown->SetOptions({"only"});
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->Value(), -1);
    EXPECT_EQ(dropdown->CaptionKey(), "");
    // 7 clamps to 2, a single option pulls 2 down to 0, and no options give -1; each step changed
    // the value, so each was reported once.
    EXPECT_EQ(changes, (std::vector<int32_t>{2, 0, -1}));
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen()) << "nothing to show";
}

} // namespace
} // namespace rl::test
