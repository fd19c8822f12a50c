// Several owners of game time's scale: the smallest request wins, each owner takes back only its
// own, and the order in which they ask and let go does not matter.

#include "engine/core/errors.h"
#include "engine/core/time_scale_requests.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace rl {
namespace {

// Each run starts from a fresh TimeScaleRequests, so no request carries over between cases.
// Scripted asks and take-backs check Has and Effective after every step, then two freezes are
// added and removed in all four orders. The last test makes bad requests while a valid 0.5 is
// held, so that any change would show. With nobody asking the effective scale is 1.0; otherwise it
// is the smallest scale held.
TEST(TimeScaleRequestsTest, TheSmallestRequestWinsAndTakingOneBackRestoresTheRest) {
    struct Step {
        const char* requester;
        double scale; // below 0: take the request back
        // Expected right after this step, not at the end of the case.
        double effective;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The normal scale of 1.0 is what remains when no request is held, not one more value in the
    // minimum: a lone 2.0 gives 2.0. With 0.5 added the smallest is 0.5, and taking that back
    // gives 2.0 again.
    const Case cases[] = {
        {"a pause and its end", {{"pause", 0.0, 0.0}, {"pause", -1, 1.0}}},
        {"a pause ending during an advert leaves the game frozen",
         {{"advert", 0.0, 0.0}, {"pause", 0.0, 0.0}, {"pause", -1, 0.0}, {"advert", -1, 1.0}}},
        {"slow motion under a pause comes back when the pause ends",
         {{"slow motion", 0.5, 0.5}, {"pause", 0.0, 0.0}, {"pause", -1, 0.5}, {"slow motion", -1, 1.0}}},
        {"fast forward holds only while nobody asks for less",
         {{"fast forward", 2.0, 2.0}, {"slow motion", 0.5, 0.5}, {"slow motion", -1, 2.0}}},
        {"asking again replaces, it does not stack",
         {{"slow motion", 0.25, 0.25}, {"slow motion", 0.75, 0.75}, {"slow motion", -1, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeScaleRequests requests;
        EXPECT_EQ(requests.Effective(), 1.0) << "nobody asks";
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(step.requester) + (step.scale < 0 ? " takes it back" : " asks"));
            if (step.scale < 0)
                EXPECT_TRUE(requests.Remove(step.requester));
            else
                requests.Request(step.requester, step.scale);
            // In the case that asks twice, a single Remove must leave nothing behind: had 0.25
            // been kept under 0.75, the scale would not return to 1.0.
            EXPECT_EQ(requests.Has(step.requester), step.scale >= 0);
            EXPECT_EQ(requests.Effective(), step.effective);
        }
    }
}

TEST(TimeScaleRequestsTest, TwoFreezesHoldUntilBothEndInEveryOrder) {
    const std::array<const char*, 2> owners = {"advert", "pause"};
    for (const bool advertAsksFirst : {true, false}) {
        for (const bool advertEndsFirst : {true, false}) {
            SCOPED_TRACE(std::string("advert asks ") + (advertAsksFirst ? "first" : "second") + ", ends " +
                         (advertEndsFirst ? "first" : "second"));
            TimeScaleRequests requests;
            // An index into owners, so 1 - asks is the other owner. With advertAsksFirst false,
            // asks is 1: the pause asks first and the advert second.
            const int asks = advertAsksFirst ? 0 : 1;
            const int ends = advertEndsFirst ? 0 : 1;
            requests.Request(owners[asks], 0.0);
            requests.Request(owners[1 - asks], 0.0);
            EXPECT_TRUE(requests.Remove(owners[ends]));
            EXPECT_EQ(requests.Effective(), 0.0) << owners[1 - ends] << " still holds it";
            EXPECT_TRUE(requests.Remove(owners[1 - ends]));
            EXPECT_EQ(requests.Effective(), 1.0);
        }
    }
}

TEST(TimeScaleRequestsTest, ABadRequestIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        const char* requester;
        double scale;
    };
    const Case cases[] = {
        {"a negative scale", "rewind", -0.5},
        {"not a number", "glitch", std::numeric_limits<double>::quiet_NaN()},
        {"an infinite scale", "warp", std::numeric_limits<double>::infinity()},
        {"nobody asking", "", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeScaleRequests requests;
        requests.Request("slow motion", 0.5);
        // The kind of error tells a missing requester from a scale that is negative, infinite or
        // not a number.
        if (std::string(c.requester).empty())
            EXPECT_THROW(requests.Request(c.requester, c.scale), ArgumentError);
        else
            EXPECT_THROW(requests.Request(c.requester, c.scale), ArgumentOutOfRangeError);
        EXPECT_FALSE(requests.Has(c.requester));
        // A NaN compares false with every number, so one let into the search for the smallest
        // could make the result depend on order.
        EXPECT_EQ(requests.Effective(), 0.5);
    }
    TimeScaleRequests requests;
    requests.Request("pause", 0.0);
    // Removing a request that is not held reports false and does not throw, and the pause goes on
    // freezing time.
    EXPECT_FALSE(requests.Remove("advert")) << "only what was asked for can be taken back";
    EXPECT_EQ(requests.Effective(), 0.0);
}

} // namespace
} // namespace rl
