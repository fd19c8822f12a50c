/*
 * Checks the dropdown's rules as plain functions, with no world or pointer events: one call clamps
 * an index to the option count, the other turns a state, a click and that count into the next
 * state. The clicks run from a table of before and after states.
 */
#include "engine/ui/dropdown_state.h"

#include <gtest/gtest.h>

namespace rl::ui {
namespace {

TEST(DropdownState, ClampsTheSelectedIndex) {
    EXPECT_EQ(ClampDropdownIndex(1, 3), 1);
    EXPECT_EQ(ClampDropdownIndex(7, 3), 2);
    EXPECT_EQ(ClampDropdownIndex(-4, 3), 0);
    // With no options there is no valid index, so -1 stands for no selection.
    EXPECT_EQ(ClampDropdownIndex(0, 0), -1);
}

TEST(DropdownState, ClicksOpenSelectAndClose) {
    struct Case {
        const char* what;
        DropdownState before;
        DropdownHit hit;
        int32_t option;
        DropdownState after;
    };
    const Case cases[] = {
        {"the caption opens the list", {false, 0}, DropdownHit::Caption, -1, {true, 0}},
        {"the caption closes it again", {true, 0}, DropdownHit::Caption, -1, {false, 0}},
        {"an option selects and closes", {true, 0}, DropdownHit::Option, 2, {false, 2}},
        {"a click outside closes without selecting", {true, 1}, DropdownHit::Outside, -1, {false, 1}},
        {"an option of a closed list is not there", {false, 0}, DropdownHit::Option, 2, {false, 0}},
        {"an option past the end selects nothing", {true, 0}, DropdownHit::Option, 3, {false, 0}},
    };
    for (const Case& c : cases) {
        // The count is 3, so option 2 is the last valid one and 3 is just past the end.
        const DropdownState after = DropdownAfterClick(c.before, c.hit, c.option, 3);
        EXPECT_EQ(after.open, c.after.open) << c.what;
        EXPECT_EQ(after.selected, c.after.selected) << c.what;
    }
    EXPECT_FALSE(DropdownAfterClick({false, -1}, DropdownHit::Caption, -1, 0).open) << "no options, no list";
}

} // namespace
} // namespace rl::ui
