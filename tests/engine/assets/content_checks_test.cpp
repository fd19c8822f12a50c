// Files that must fail to load with exactly their errors and build nothing: a file of no known
// kind, shapes that must be refused rather than built (an abstract component, a scene without
// roots), and files that name broken files or files of the wrong type.

#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAreArray;

struct Check {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // the first one is loaded
    std::vector<ContentError> expected;
};

void PrintTo(const Check& check, std::ostream* out) {
    *out << check.name;
}

const std::string kTuning = R"({"asset": "ContentTest.Tuning"})";

std::string Template(const std::string& root) {
    return R"({"template": )" + root + "}";
}

const std::vector<Check>& Checks() {
    static const std::vector<Check> checks = {
        {"NoKind",
         {{"car.json", R"({"name": "Car"})"}},
         {{"car.json", "",
           "expected an object with one of \"asset\", \"template\" or \"scene\", found an object with the "
           "keys \"name\""}}},
        {"AbstractComponent",
         {{"car.json", Template(R"({"components": [{"type": "ContentTest.Gadget"}]})")}},
         {{"car.json", "/template/components/0/type",
           "expected a component type that can be made, found \"ContentTest.Gadget\", which is abstract or "
           "has no default constructor"}}},
        {"SceneWithoutRoots",
         {{"garage.json", R"({"scene": {}})"}},
         {{"garage.json", "/scene", "expected an object with \"roots\", found an empty object"},
          {"garage.json", "", "expected an asset or template file, found a scene file"}}},
        {"TemplateRootIsNotAnInstance",
         {{"car.json", Template(R"({"template": "wheel.json"})")},
          {"wheel.json", Template(R"({"name": "Wheel"})")}},
         {{"car.json", "/template/template",
           "expected a key of an object (name, id, active, position, rotation, scale, components, "
           "children), found the unknown key \"template\""}}},
        {"EmptyId",
         {{"car.json", Template(R"({"id": ""})")}},
         {{"car.json", "/template/id", "expected a non-empty string id, found the string \"\""}}},
        // The id of a component whose type is wrong is still known, and says nothing more.
        {"RefToAComponentOfAWrongType",
         {{"car.json", Template(R"({"components": [{"type": "ContentTest.Turbine", "id": "turbine"},
                           {"type": "ContentTest.Dashboard", "fields": {"motor": {"ref": "turbine"}}}]})")}},
         {{"car.json", "/template/components/0/type",
           "expected a component type, found the unknown type \"ContentTest.Turbine\""}}},
        // A named file whose type is wrong has its own error only; the other references of the file
        // are still checked.
        {"NamesAnAssetOfAWrongType",
         {{"car.json", Template(R"({"components": [{"type": "ContentTest.Motor",
                                    "fields": {"tuning": {"asset": "motor.json"}}}],
                                    "children": [{"template": "tuning.json"}]})")},
          {"motor.json", R"({"asset": "ContentTest.Motor"})"},
          {"tuning.json", kTuning}},
         {{"motor.json", "/asset", "expected an asset type, found \"ContentTest.Motor\", a component type"},
          {"car.json", "/template/children/0/template",
           "expected a template file, found an asset file (ContentTest.Tuning)"}}},
        // A reference to a base type takes a derived asset; one to a derived type does not take a base.
        {"AssetOfABaseType",
         {{"car.json", Template(R"({"components": [{"type": "ContentTest.Sprayer", "fields":
                           {"paint": {"asset": "chrome.json"}, "metallic": {"asset": "matte.json"}}}]})")},
          {"chrome.json", R"({"asset": "ContentTest.Metallic"})"},
          {"matte.json", R"({"asset": "ContentTest.Paint"})"}},
         {{"car.json", "/template/components/0/fields/metallic",
           "expected a reference to a ContentTest.Metallic, found \"matte.json\", an asset file "
           "(ContentTest.Paint)"}}},
        {"NamesABrokenFileTwice",
         {{"car.json", Template(R"({"children": [{"template": "wheel.json"}, {"template": "wheel.json"}]})")},
          {"wheel.json", Template(R"({"components": [{"type": "ContentTest.Turbine"}]})")}},
         {{"wheel.json", "/template/components/0/type",
           "expected a component type, found the unknown type \"ContentTest.Turbine\""}}},
    };
    return checks;
}

class ContentCheckTest : public TempContentTest, public ::testing::WithParamInterface<Check> {};

TEST_P(ContentCheckTest, FailsWithItsErrorsAndBuildsNothing) {
    for (const auto& [path, text] : GetParam().files)
        folder.Write(path, text);
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadAsset(GetParam().files.front().first, errors), nullptr);
    EXPECT_THAT(errors, ElementsAreArray(GetParam().expected));
    EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ContentCheckTest, ::testing::ValuesIn(Checks()),
                         [](const ::testing::TestParamInfo<Check>& param) { return param.param.name; });

} // namespace
} // namespace rl::test
