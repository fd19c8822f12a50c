// Where a new body goes: the order of the free-spot sweep, searches that end, and the locator's
// starting point (the current body's pivot, or its own place) with the pivot of the skin to build.

#include "game/vehicles/free_spot_search.h"
#include "tests/game/vehicles/car_switch_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// Drives the free-spot search with predicates that record or judge each candidate point, then asks
// a locator from the car switch fixture where a body of a given type would go. RingPoint rebuilds
// the expected candidates on a circle in the y-z plane: 0 degrees points towards -z, 90 straight
// up and 180 towards +z, with x untouched. Most results are compared exactly, so its arithmetic
// has to round as the search's does.
glm::vec3 RingPoint(glm::vec3 origin, float radius, int degrees) {
    const float angle = glm::radians(static_cast<float>(degrees));
    return {origin.x, origin.y + radius * std::sin(angle), origin.z - radius * std::cos(angle)};
}

TEST(FreeSpotSearchTest, TheSweepGoesFromAboveTowardsPlusZThenFromMinusZBackUp) {
    const glm::vec3 origin{5, 2, -3};
    std::vector<glm::vec3> tried;
    const auto found = FindFreeSpot(origin, {}, [&](glm::vec3 q) {
        tried.push_back(q);
        return false;
    });
    EXPECT_FALSE(found);
    // One try at the origin, then 19 rings of 182 points. A ring runs from 90 to 180 degrees (91
    // points) and then from 0 to 90 (91 more), so straight up comes twice, at indices 1 and 182,
    // and the second ring begins at 183.
    ASSERT_EQ(tried.size(), 1u + 19u * 182u);
    EXPECT_EQ(tried[0], origin);
    EXPECT_EQ(tried[1], RingPoint(origin, 0.1f, 90));   // straight above
    EXPECT_EQ(tried[91], RingPoint(origin, 0.1f, 180)); // level, towards +z
    EXPECT_EQ(tried[92], RingPoint(origin, 0.1f, 0));   // level, towards -z
    EXPECT_EQ(tried[182], RingPoint(origin, 0.1f, 90)); // straight above again
    EXPECT_EQ(tried[183], RingPoint(origin, 0.2f, 90));
    // The radius is a product because nineteen additions of 0.1f need not round to the same float,
    // and this comparison is exact.
    EXPECT_EQ(tried.back(), RingPoint(origin, 19 * 0.1f, 90));
    // Checks the direction without RingPoint, so a sign error shared by the helper and the search
    // would still show.
    EXPECT_NEAR(tried[91].z, origin.z + 0.1f, 1e-6f);
    for (const glm::vec3& q : tried)
        ASSERT_EQ(q.x, origin.x);
}

TEST(FreeSpotSearchTest, AWedgedBodyGetsTheFirstFreeRingPointAboveOrBeside) {
    const glm::vec3 origin{5, 2, -3};
    struct Case {
        const char* name;
        std::function<bool(glm::vec3)> isFree;
        std::optional<glm::vec3> expected;
    };
    // Each expected point is the first in sweep order that passes. For the heap, the third ring
    // rises only 0.3, so the top of the 0.4 ring wins. For the overhang, the 0.1 ring is too
    // small; on the 0.2 ring 138 degrees reaches about 0.149 towards +z and 139 about 0.151.
    const Case cases[] = {
        {"free where it is", [](glm::vec3) { return true; }, origin},
        {"under a heap: above it", [&](glm::vec3 q) { return q.y - origin.y > 0.35f; },
         RingPoint(origin, 0.4f, 90)},
        // Nothing above is free: only room beside, at least 0.15 towards +z.
        {"under an overhang: beside it", [&](glm::vec3 q) { return q.z - origin.z >= 0.15f; },
         RingPoint(origin, 0.2f, 139)},
        {"walled in", [](glm::vec3) { return false; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindFreeSpot(origin, {}, c.isFree), c.expected);
    }
}

TEST(FreeSpotSearchTest, OnlyASearchThatEndsSoonIsAccepted) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float step;
        float limit;
        int rings; // -1: refused
    };
    // Rings lie strictly below the limit: a step of 0.5 under 2 gives 0.5, 1 and 1.5, and a step
    // equal to the limit gives none yet is accepted. The step 1e-6 is refused although it would
    // end, since that takes about two million rings.
    const Case cases[] = {{0.1f, 2, 19}, {0.5f, 2, 3},   {1, 2, 1},     {2, 2, 0},        {3, 2, 0},
                          {0, 2, -1},    {-0.1f, 2, -1}, {kNaN, 2, -1}, {0.1f, kInf, -1}, {1e-6f, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " below " + std::to_string(c.limit));
        if (c.rings < 0) {
            EXPECT_THROW(FreeSpotRingCount({c.step, c.limit}), ArgumentError);
            EXPECT_THROW(FindFreeSpot({}, {c.step, c.limit}, [](glm::vec3) { return false; }), ArgumentError);
        } else {
            EXPECT_EQ(FreeSpotRingCount({c.step, c.limit}), c.rings);
        }
    }
}

TEST(FreeSpotSearchTest, ALocatorWhoseSearchWouldNotEndIsRefusedAtLoad) {
    TempContent folder;
    folder.Write("slot.json",
                 R"({"template": {"name": "Slot", "components": [{"type": "CarSwitchValidPositionLocator",
        "fields": {"_radiusStep": 0, "_halfCheckBoxSize": [1, -1, 1]}}]}})");
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    std::vector<ContentError> errors;
    // The load gives null and still reports both fields: the bad step does not hide the bad box,
    // where index 1 is the y of -1.
    EXPECT_EQ(world.GetContent().LoadTemplate("slot.json", errors), nullptr);
    const std::string fields = "/template/components/0/fields";
    EXPECT_THAT(errors,
                ElementsAre(ContentError{"slot.json", fields + "/_radiusStep",
                                         "expected a search that ends: the search radius step must be above "
                                         "0, not 0.000000"},
                            ContentError{"slot.json", fields + "/_halfCheckBoxSize/1",
                                         "expected a half extent of at least 0"}));
}

class LocatorTest : public CarSwitchTest {};

TEST_F(LocatorTest, TheSearchStartsAtTheBodysPivotLessThePivotOfTheSkinToBeBuilt) {
    storage->MakeOwned(&Type(1), 1);
    SetDesignerField(*locator, "_halfCheckBoxSize", glm::vec3(0.5f, 0.5f, 1.0f));
    std::vector<glm::vec3> extents;
    locator->SetFreeSpaceTest([&](glm::vec3, glm::vec3 halfExtents) {
        extents.push_back(halfExtents);
        return true;
    });
    Current();
    BodyPart().SetPrimaryPosition({3, 1, 7});
    // A value neither search should give, so an output left unwritten is noticed.
    glm::vec3 found{-1.0f};
    EXPECT_TRUE(locator->FindValidPosition(found, 1));
    EXPECT_EQ(found, glm::vec3(3, 1, 7)) << "skin 0 of B has no pivot of its own";
    // Type A's first skin has no pivot either, but B's active one does.
    storage->SetActiveSkinIndex(&Type(1), 1);
    EXPECT_TRUE(locator->FindValidPosition(found, 1));
    // The active skin's pivot offset is taken off the body's pivot: (3, 1, 7) less (0, 0.5, 1).
    EXPECT_EQ(found, glm::vec3(3, 0.5f, 6));
    // One entry per search, because the first place tried was accepted; the half extents arrive as
    // the designer field gave them.
    EXPECT_THAT(extents, ElementsAre(glm::vec3(0.5f, 0.5f, 1.0f), glm::vec3(0.5f, 0.5f, 1.0f)));

    // The switch itself must put the new body's root where the locator answered.
    carSwitch->TryActivateNext();
    EXPECT_EQ(Current(), "b-1");
    EXPECT_EQ(CurrentObject().Position(), glm::vec3(3, 0.5f, 6));
}

TEST_F(LocatorTest, WithNoBodyTheSearchStartsAtTheLocator) {
    locator->GetGameObject().SetPosition({10, 0, 0});
    carSwitch->Disable();
    glm::vec3 found{-1.0f};
    EXPECT_TRUE(locator->FindValidPosition(found, 0));
    EXPECT_EQ(found, glm::vec3(10, 0, 0));
    blocked = [](glm::vec3) { return true; };
    EXPECT_FALSE(locator->FindValidPosition(found, 0));
    // A failed search overwrites the earlier (10, 0, 0) with zero, so callers must go by the
    // returned bool.
    EXPECT_EQ(found, glm::vec3(0.0f));
}

} // namespace
} // namespace rl::test
