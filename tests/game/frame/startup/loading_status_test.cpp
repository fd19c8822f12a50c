// The loading screen's status line: the percent of a phase's load, full where a held scene load
// stops, and the line it makes with the phase's message.

#include "game/frame/startup/loading_status.h"

#include <gtest/gtest.h>

#include <limits>

namespace rl::test {
namespace {

TEST(LoadingStatusTest, ThePercentIsOfTheHeldEndRoundedAndClamped) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double progress;
        int percent;
    };
    const Case cases[] = {
        {0.0, 0},
        {0.004, 0},
        {0.0046, 1},
        {0.4446, 49},
        {0.4464, 50},
        {0.89, 99},
        {0.9, 100},
        {0.95, 100},
        {1.0, 100},
        {-0.2, 0},
        {kInf, 100},
        {-kInf, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(LoadingPercent(c.progress), c.percent);
    }
}

TEST(LoadingStatusTest, TheLineIsTheMessageThenThePercentOrAnEllipsis) {
    EXPECT_EQ(LoadingStatusLine("Loading scene", 40), "Loading scene 40%...");
    EXPECT_EQ(LoadingStatusLine("Loading scene", 0), "Loading scene 0%...");
    EXPECT_EQ(LoadingStatusLine("Activating scene", std::nullopt), "Activating scene...");
}

} // namespace
} // namespace rl::test
