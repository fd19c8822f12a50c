// Handles and the table behind them: a handle outliving its value finds nothing, even once its slot
// holds another value, and no handle handed out is the null one.

#include "engine/core/slot_map.h"
#include "platform/handle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using TestHandle = Handle<struct SlotMapTestTag>;

TEST(SlotMapTest, HandedOutHandlesAreNeverNullAndNameTheirOwnValues) {
    EXPECT_TRUE(TestHandle{}.IsNull());
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(TestHandle{}, (TestHandle{0, 0}));

    SlotMap<TestHandle, std::string> table;
    const TestHandle a = table.Insert("a");
    const TestHandle b = table.Insert("b");
    EXPECT_FALSE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    EXPECT_NE(a, b);
    ASSERT_NE(table.Find(a), nullptr);
    ASSERT_NE(table.Find(b), nullptr);
    EXPECT_EQ(*table.Find(a), "a");
    EXPECT_EQ(*table.Find(b), "b");
    // The null handle finds nothing even while the table holds values.
    EXPECT_EQ(table.Find(TestHandle{}), nullptr);
    EXPECT_EQ(table.Size(), 2u);
}

TEST(SlotMapTest, AHandleToAValueThatWentFindsNothingOnceItsSlotIsReused) {
    SlotMap<TestHandle, std::string> table;
    const TestHandle old = table.Insert("old");
    ASSERT_TRUE(table.Erase(old));
    const TestHandle reused = table.Insert("new");

    EXPECT_EQ(reused.index, old.index) << "the freed slot is taken again";
    // With the index equal, the handles can differ only in their other part. That difference is
    // what lets the table turn the old handle away.
    EXPECT_NE(reused, old);
    EXPECT_EQ(table.Find(old), nullptr);
    EXPECT_FALSE(table.Erase(old)) << "erasing a stale handle must not take the slot's new value";
    ASSERT_NE(table.Find(reused), nullptr);
    EXPECT_EQ(*table.Find(reused), "new");
    EXPECT_EQ(table.Size(), 1u);
}

TEST(SlotMapTest, EraseIfTakesOnlyTheValuesItIsAskedTo) {
    SlotMap<TestHandle, int> table;
    const TestHandle one = table.Insert(1);
    const TestHandle two = table.Insert(2);
    const TestHandle three = table.Insert(3);

    table.EraseIf([](int value) { return value % 2 == 1; });

    EXPECT_EQ(table.Find(one), nullptr);
    EXPECT_EQ(table.Find(three), nullptr);
    // The value between the two erased ones must still be found through the handle it was given at
    // insertion.
    ASSERT_NE(table.Find(two), nullptr);
    EXPECT_EQ(*table.Find(two), 2);
    EXPECT_EQ(table.Size(), 1u);
}

TEST(SlotMapTest, HandlesNameEveryValueThereIsAndNoneThatWent) {
    SlotMap<TestHandle, int> table;
    EXPECT_TRUE(table.Handles().empty());
    const TestHandle one = table.Insert(1);
    const TestHandle two = table.Insert(2);
    const TestHandle three = table.Insert(3);
    ASSERT_TRUE(table.Erase(two));
    const TestHandle four = table.Insert(4); // in the slot two had

    // The handles come in slot order, not in order of insertion: the fourth value took the second
    // slot, so it is listed between the first and the third.
    EXPECT_EQ(table.Handles(), (std::vector<TestHandle>{one, four, three}));
}

} // namespace
} // namespace rl::test
