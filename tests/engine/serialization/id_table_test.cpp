#include "engine/serialization/id_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace rl::nrbf {
namespace {

// Ids as files give them: the formatter's 1, 2, 3... and negative ones, the extremes, and runs far
// apart; enough of them to make the table grow several times.
std::vector<int32_t> Ids() {
    std::vector<int32_t> ids{0, INT32_MIN, INT32_MAX, -1, 1};
    for (int32_t i = 2; i < 3000; ++i) {
        ids.push_back(i);
        ids.push_back(-i);
        ids.push_back(i * 65536);
    }
    return ids;
}

TEST(IdTable, FindsEveryIdAtItsPositionAndNoOther) {
    IdTable table;
    EXPECT_EQ(table.Find(1), nullptr);
    const std::vector<int32_t> ids = Ids();
    for (uint32_t i = 0; i < ids.size(); ++i)
        ASSERT_TRUE(table.Insert(ids[i], i)) << ids[i];
    for (uint32_t i = 0; i < ids.size(); ++i) {
        const uint32_t* position = table.Find(ids[i]);
        ASSERT_NE(position, nullptr) << ids[i];
        EXPECT_EQ(*position, i) << ids[i];
    }
    for (int32_t absent : {3000, -3000, 3 * 65536 + 1, INT32_MIN + 1})
        EXPECT_EQ(table.Find(absent), nullptr) << absent;
}

TEST(IdTable, RefusesAnIdTwiceAndKeepsTheFirstPosition) {
    IdTable table;
    const std::vector<int32_t> ids = Ids();
    for (uint32_t i = 0; i < ids.size(); ++i)
        table.Insert(ids[i], i);
    for (uint32_t i = 0; i < ids.size(); ++i)
        EXPECT_FALSE(table.Insert(ids[i], 99)) << ids[i];
    EXPECT_EQ(*table.Find(INT32_MIN), 1u);
    EXPECT_EQ(*table.Find(0), 0u);
}

} // namespace
} // namespace rl::nrbf
