// Vehicle types as designer data: identifiers made whole when they load, the data errors that
// refuse a load, and availability of a skin by level.

#include "engine/assets/content.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/levels/level_progress.h"
#include "game/vehicles/car_config.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAreArray;

// The constructor writes one valid body template, so a config under test can name a skin that
// resolves, and a refusal then comes from the field in question.
class CarConfigLoadTest : public ::testing::Test {
protected:
    CarConfigLoadTest() { folder.Write("templates/body.json", R"({"template": {"name": "Body"}})"); }

    static std::string Config(const std::string& fields) {
        return R"({"asset": "CarConfig", "fields": {)" + fields + "}}";
    }
    // The comma goes in only when there are extra fields, since a trailing comma would not be
    // valid JSON.
    static std::string WithSkin(const std::string& fields) {
        return Config(R"("_skins": [{"Template": {"asset": "templates/body.json"}}])" +
                      (fields.empty() ? "" : ", " + fields));
    }

    std::vector<ContentError> LoadErrors(const std::string& path) {
        std::vector<ContentError> errors;
        // A GoogleTest ASSERT cannot be used in a function that returns a value, so a load that
        // wrongly succeeds is reported here and the test goes on.
        EXPECT_EQ(world.GetContent().LoadAsset(path, errors), nullptr);
        return errors;
    }

    TempContent folder;
    MemoryKeyValueStore store;
    // Members are built in declaration order, so the store and folder must stay above the world
    // that takes their address and path.
    World world{{&store, nullptr, folder.Root()}};
};

TEST_F(CarConfigLoadTest, IdentifiersLeftEmptyComeFromTheFileNameAndOthersAreTrimmed) {
    struct Case {
        const char* file;
        std::string fields;
        const char* expected;
    };
    // The fallback id is the file name without its extension, lower-cased and with spaces removed:
    // Monster Truck 2.json gives monstertruck2. An id of blanks counts as empty, and so does ID in
    // capitals once trimmed, hence moto; lower-case id is kept as a real identifier.
    const Case cases[] = {
        {"Monster Truck.json", "", "monstertruck"},
        {"Monster Truck 2.json", R"("_id": "")", "monstertruck2"},
        {"Hinge Car.json", R"("_id": " \t ")", "hingecar"},
        {"Moto.json", R"("_id": "  ID ")", "moto"},
        {"Dune Buggy.json", R"("_id": " buggy-01 ")", "buggy-01"},
        {"Id Test.json", R"("_id": "id")", "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("vehicles/") + c.file;
        folder.Write(path, WithSkin(c.fields));
        std::vector<ContentError> errors;
        auto* car = dynamic_cast<CarConfig*>(world.GetContent().LoadAsset(path, errors));
        ASSERT_NE(car, nullptr) << ::testing::PrintToString(errors);
        EXPECT_EQ(car->CarId(), c.expected);
    }
}

TEST_F(CarConfigLoadTest, AVehicleTypeWithoutIdentifierSkinsOrTemplatesIsRefused) {
    // The name before the extension is a single space, so nothing remains to make an identifier
    // from.
    folder.Write(" .json", WithSkin(""));
    EXPECT_THAT(LoadErrors(" .json"),
                ElementsAreArray(
                    {ContentError{" .json", "/fields/_id",
                                  "expected an identifier, or a file name that gives one, found neither"}}));

    folder.Write("bare.json", Config(R"("_skins": [])"));
    EXPECT_THAT(LoadErrors("bare.json"),
                ElementsAreArray(
                    {ContentError{"bare.json", "/fields/_skins", "expected at least one skin, found none"}}));

    folder.Write("hollow.json", Config(R"("_skins": [{"Template": {"asset": "templates/body.json"}}, {}])"));
    EXPECT_THAT(LoadErrors("hollow.json"),
                ElementsAreArray({ContentError{"hollow.json", "/fields/_skins/1/Template",
                                               "expected a vehicle template, found none"}}));
}

TEST_F(CarConfigLoadTest, AListMustHoldTypesWithDistinctIdentifiers) {
    // Truck.json gets the id truck from its file name and truck copy.json states it outright, so
    // the clash is between resolved ids, not between written fields.
    folder.Write("Truck.json", WithSkin(""));
    folder.Write("truck copy.json", WithSkin(R"("_id": "truck")"));
    folder.Write("moto.json", WithSkin(""));
    struct Case {
        const char* entries;
        std::vector<ContentError> expected;
    };
    // A duplicate is reported at the later entry and names the earlier one: for truck, moto, truck
    // the path ends in 2 and the text says entry 0. Listing one asset twice is a duplicate too.
    const Case cases[] = {
        {"", {{"list.json", "/fields/_carConfigs", "expected at least one vehicle type, found none"}}},
        {R"(null, {"asset": "moto.json"})",
         {{"list.json", "/fields/_carConfigs/0", "expected a vehicle type, found none"}}},
        {R"({"asset": "Truck.json"}, {"asset": "moto.json"}, {"asset": "truck copy.json"})",
         {{"list.json", "/fields/_carConfigs/2",
           "expected a vehicle type whose id is unique in the list, found \"truck\", the id of entry 0 "
           "too"}}},
        {R"({"asset": "moto.json"}, {"asset": "moto.json"})",
         {{"list.json", "/fields/_carConfigs/1",
           "expected a vehicle type whose id is unique in the list, found \"moto\", the id of entry 0 too"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // The same path is rewritten for each case and again below, so the test also relies on a
        // refused load leaving no stale result for list.json.
        folder.Write("list.json", std::string(R"({"asset": "CarConfigList", "fields": {"_carConfigs": [)") +
                                      c.entries + "]}}");
        EXPECT_THAT(LoadErrors("list.json"), ElementsAreArray(c.expected));
    }

    folder.Write(
        "list.json",
        R"({"asset": "CarConfigList", "fields": {"_carConfigs": [{"asset": "Truck.json"}, {"asset": "moto.json"}]}})");
    std::vector<ContentError> errors;
    auto* list = dynamic_cast<CarConfigList*>(world.GetContent().LoadAsset("list.json", errors));
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(errors);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[0].CarId(), "truck");
    EXPECT_EQ(list->IndexOf((*list)[1]), 1);
    EXPECT_THROW((*list)[2], ArgumentOutOfRangeError);
}

class FixedProgress final : public INextLevelIndexProvider {
public:
    explicit FixedProgress(int nextLevelIndex)
        : index(nextLevelIndex) {}
    int NextLevelIndex() override { return index; }
    int index;
};

TEST(CarConfigUtilsTest, ASkinIsAvailableOnceItsUnlockingLevelIsPassed) {
    struct Case {
        int unlockingLevelIndex;
        int nextLevelIndex;
        bool available;
        int shownLevelNumber;
    };
    // A skin is available when the next level index is greater than the unlocking one: 4 at 4 is
    // locked, 4 at 5 is open. The shown number is the index plus one, but at least 1, as for -3,
    // and the largest int stays as it is because adding one would overflow.
    const Case cases[] = {
        {4, 4, false, 5}, {4, 5, true, 5},  {0, 0, false, 1},
        {0, 1, true, 1},  {-3, 0, true, 1}, {2147483647, 2147483647, false, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlockingLevelIndex) + " at " + std::to_string(c.nextLevelIndex));
        FixedProgress progress(c.nextLevelIndex);
        EXPECT_EQ(CarConfigUtils::IsAvailable(progress, c.unlockingLevelIndex), c.available);
        EXPECT_EQ(CarConfigUtils::UnlockingLevelNumber(c.unlockingLevelIndex), c.shownLevelNumber);
    }
}

} // namespace
} // namespace rl::test
