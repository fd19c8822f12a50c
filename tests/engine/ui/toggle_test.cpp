/*
 * Clicks through toggles loaded from designer JSON and checks their states, their check marks and
 * the changes they raise. SetUp loads a group of two and a toggle without a group, then subscribes
 * to all three, and the handlers append to one shared list in the order the changes arrive. The
 * tests compare that list, so it shows both the order of changes and whether one was raised twice.
 */
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ui::Toggle;

class ToggleTest : public WidgetWorld {
protected:
    // Two toggles of one group, both on in their designer data, each with a check mark; and one
    // toggle of its own.
    void SetUp() override {
        // The toggle refers to its check mark by component id, while CheckShown looks it up by
        // object name: for "A" the id is "AMark" and the child object is "ACheck".
        const auto toggle = [](const std::string& name, float x, const std::string& fields) {
            return ElementJson(name, x, 100, 50, 50,
                               kImage + R"(, {"type": "Toggle", "fields": {"_graphic": {"ref": ")" + name +
                                   R"(Mark"}, )" + fields + "}}",
                               ElementJson(name + "Check", 10, 10, 30, 30,
                                           R"({"type": "UiImage", "id": ")" + name + R"(Mark"})"));
        };
        // Both A and B are on here, which the group does not permit, so loading has to settle them
        // before the first check.
        Load(ElementJson("Tabs", 0, 0, 10, 10, R"({"type": "ToggleGroup", "id": "group"})") + "," +
             toggle("A", 100, R"("_isOn": true, "_group": {"ref": "group"})") + "," +
             toggle("B", 200, R"("_isOn": true, "_group": {"ref": "group"})") + "," +
             toggle("Alone", 300, R"("_isOn": false)"));
        // Subscribing after Load means that nothing raised while loading is recorded.
        for (const char* name : {"A", "B", "Alone"})
            Find<Toggle>(name).ValueChanged().Subscribe([this, name = std::string(name)](bool on) {
                changes.push_back(name + (on ? " on" : " off"));
            });
    }
    bool CheckShown(const std::string& name) { return Find<ui::Graphic>(name + "Check").Enabled(); }

    std::vector<std::string> changes;
};

TEST_F(ToggleTest, AGroupKeepsOneOnAndEachChangeIsRaisedOnce) {
    EXPECT_TRUE(Find<Toggle>("A").IsOn()) << "the first of the group that is on stays on";
    EXPECT_FALSE(Find<Toggle>("B").IsOn());
    EXPECT_TRUE(CheckShown("A"));
    EXPECT_FALSE(CheckShown("B"));
    EXPECT_TRUE(changes.empty()) << "designer states are no changes";

    // The middle of B, which is 50 by 50 from (200, 100). A goes off before B comes on, so a
    // listener does not see two on at once.
    Click(Screen(225, 125));
    EXPECT_EQ(changes, (std::vector<std::string>{"A off", "B on"}));
    EXPECT_FALSE(CheckShown("A"));
    EXPECT_TRUE(CheckShown("B"));
    EXPECT_EQ(Find<ui::ToggleGroup>("Tabs").ActiveToggle(), &Find<Toggle>("B"));

    // Emptied so that the second click's lack of a change can be seen.
    changes.clear();
    Click(Screen(225, 125));
    EXPECT_TRUE(Find<Toggle>("B").IsOn()) << "the one on does not turn off where one must be on";
    EXPECT_TRUE(changes.empty());
    Find<ui::ToggleGroup>("Tabs").SetAllowSwitchOff(true);
    Click(Screen(225, 125));
    EXPECT_EQ(changes, (std::vector<std::string>{"B off"}));
    EXPECT_EQ(Find<ui::ToggleGroup>("Tabs").ActiveToggle(), nullptr);
}

TEST_F(ToggleTest, AToggleOfItsOwnFlipsOnEachClickUnlessNotInteractable) {
    // The toggle starts off, so three clicks leave it on.
    Click(Screen(325, 125));
    Click(Screen(325, 125));
    Click(Screen(325, 125));
    EXPECT_EQ(changes, (std::vector<std::string>{"Alone on", "Alone off", "Alone on"}));
    EXPECT_TRUE(CheckShown("Alone"));
    // A press that drags off is no click.
    Drag(Screen(325, 125), Screen(600, 400));
    Find<Toggle>("Alone").SetInteractable(false);
    Click(Screen(325, 125));
    EXPECT_EQ(changes.size(), 3u);
    // Being not interactable stops clicks but not SetIsOn, which still raises the change.
    Find<Toggle>("Alone").SetIsOn(false);
    EXPECT_EQ(changes.back(), "Alone off") << "code still sets it";
}

} // namespace
} // namespace rl::test
