/*
 * Checks the rules of a toggle group on plain lists of on and off states, without a world or
 * widgets. ApplyToggleRequest answers a request to switch one toggle, and SettleToggleGroup turns
 * the states a designer left into ones the group permits.
 */
#include "engine/ui/toggle_group_rules.h"

#include <gtest/gtest.h>

namespace rl::ui {
namespace {

TEST(ToggleGroupRules, OneOnAtATime) {
    // The index is the toggle asked to change and on is the state asked for. With allowNone false,
    // a request that would leave the group empty returns the states unchanged.
    struct Case {
        const char* what;
        std::vector<bool> states;
        std::size_t index;
        bool on;
        bool allowNone;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"turning one on turns the other off", {true, false, false}, 2, true, false, {false, false, true}},
        {"the one on cannot turn off alone", {false, true, false}, 1, false, false, {false, true, false}},
        {"the one on turns off where none is allowed",
         {false, true, false},
         1,
         false,
         true,
         {false, false, false}},
        {"an off one asked off stays off", {false, true, false}, 0, false, false, {false, true, false}},
        {"one on again changes nothing", {false, true}, 1, true, false, {false, true}},
        {"an index past the end changes nothing", {true, false}, 5, true, false, {true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyToggleRequest(c.states, c.index, c.on, c.allowNone), c.expected) << c.what;
}

// The first toggle that is on wins, so false, true, true keeps index 1. With none on, index 0 is
// switched on unless none is allowed. An empty group has no toggle to switch on and stays empty.
TEST(ToggleGroupRules, SettlesDesignerStates) {
    EXPECT_EQ(SettleToggleGroup({false, true, true}, false), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(SettleToggleGroup({false, false}, false), (std::vector<bool>{true, false}));
    EXPECT_EQ(SettleToggleGroup({false, false}, true), (std::vector<bool>{false, false}));
    EXPECT_EQ(SettleToggleGroup({}, false), std::vector<bool>{});
}

} // namespace
} // namespace rl::ui
