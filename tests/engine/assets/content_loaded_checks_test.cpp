// Checks of built designer data (TypeInfo::checkLoaded): their problems are errors at the field they
// name, they refuse the whole load as the parser's checks do, and what they normalise stays.

#include "engine/assets/template.h"
#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

class ContentLoadedChecksTest : public TempContentTest {};

TEST_F(ContentLoadedChecksTest, ProblemsRefuseTheWholeLoadAtTheirFields) {
    folder.Write("icy.json", R"({"asset": "ContentTest.Tuning", "fields": {"grip": -1}})");
    folder.Write("stage.json", R"({"asset": "ContentTest.Stage",
        "fields": {"laps": 0, "tunings": [{"asset": "icy.json"}, {"asset": "icy.json"}]}})");
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadAsset("stage.json", errors), nullptr);
    EXPECT_THAT(
        errors,
        ElementsAre(
            ContentError{"stage.json", "/fields/laps", "expected laps above 0, found 0"},
            ContentError{"stage.json", "/fields/tunings/0", "expected a tuning with grip of at least 0"},
            ContentError{"stage.json", "/fields/tunings/1", "expected a tuning with grip of at least 0"}));
    // The tuning came with the refused load, so it went with it.
    EXPECT_EQ(content.FindLoaded("stage.json"), nullptr);
    EXPECT_EQ(content.FindLoaded("icy.json"), nullptr);
    EXPECT_EQ(world.FindAsset(TypeOf<Tuning>()), nullptr);

    folder.Write("icy.json", R"({"asset": "ContentTest.Tuning", "fields": {"grip": 0.5}})");
    folder.Write("stage.json", R"({"asset": "ContentTest.Stage",
        "fields": {"laps": 3, "title": "  Ridge run ", "tunings": [{"asset": "icy.json"}]}})");
    errors.clear();
    auto* stage = dynamic_cast<Stage*>(content.LoadAsset("stage.json", errors));
    ASSERT_NE(stage, nullptr) << ::testing::PrintToString(errors);
    EXPECT_EQ(stage->title, "Ridge run");
    EXPECT_EQ(stage->tunings.at(0)->grip, 0.5f);
}

TEST_F(ContentLoadedChecksTest, AComponentProblemNamesItsObjectAndComponent) {
    folder.Write("trailer.json", R"({"template": {"name": "Trailer", "children": [
        {"name": "Bar", "components": [{"type": "ContentTest.Gauge"}, {"type": "ContentTest.Hitch"}]}]}})");
    folder.Write("garage.json", R"({"scene": {"roots": [{"template": "trailer.json"}]}})");
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadTemplate("trailer.json", errors), nullptr);
    EXPECT_THAT(errors,
                ElementsAre(ContentError{"trailer.json", "/template/children/0/components/1/fields/stage",
                                         "expected a stage, found none"}));
    EXPECT_EQ(content.FindLoaded("trailer.json"), nullptr);

    // A scene that nests it reports the template's own error and builds nothing.
    const std::vector<ContentError> all = content.ValidateAll().List();
    EXPECT_THAT(all,
                ElementsAre(ContentError{"trailer.json", "/template/children/0/components/1/fields/stage",
                                         "expected a stage, found none"}));
    EXPECT_EQ(content.FindLoaded("trailer.json"), nullptr);
}

} // namespace
} // namespace rl::test
