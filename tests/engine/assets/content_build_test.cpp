// What building a checked file makes of it: what the file leaves out keeps its default, and
// building reads nothing from the disk again, so that a file parsed on the worker still builds
// when a file it names went away in between.

#include "engine/assets/template.h"
#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::IsEmpty;

TEST_F(TempContentTest, AComponentIsEnabledUnlessTheFileSaysOtherwise) {
    folder.Write("car.json", R"({"template": {"components": [{"type": "ContentTest.Gauge"},
        {"type": "ContentTest.Motor", "enabled": false}, {"type": "ContentTest.Sprayer", "enabled": true}]}})");
    std::vector<ContentError> errors;
    Template* car = content.LoadTemplate("car.json", errors);
    EXPECT_THAT(errors, IsEmpty());
    ASSERT_NE(car, nullptr);
    const GameObject& made = car->PrototypeRoot();
    EXPECT_TRUE(made.GetComponent<Gauge>()->Enabled());
    EXPECT_FALSE(made.GetComponent<Motor>()->Enabled());
    EXPECT_TRUE(made.GetComponent<Sprayer>()->Enabled());
}

TEST_F(TempContentTest, AFileParsedEarlierBuildsThoughAPathItKeepsIsGone) {
    folder.Write("docs/manual.txt", "shift early");
    folder.Write("car.json", R"({"template": {"components": [{"type": "ContentTest.Motor",
        "fields": {"manual": "docs/manual.txt"}}]}})");
    std::vector<ParsedContent> parsed;
    parsed.push_back(ParseContentFile(folder.Root(), "car.json"));
    ASSERT_THAT(parsed.front().errors.List(), IsEmpty());
    std::filesystem::remove(folder.Root() / "docs/manual.txt");

    std::vector<ContentError> errors;
    auto* car = dynamic_cast<Template*>(content.LoadParsed("car.json", std::move(parsed), errors));
    EXPECT_THAT(errors, IsEmpty());
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->PrototypeRoot().GetComponent<Motor>()->manual.path, "docs/manual.txt");
}

} // namespace
} // namespace rl::test
