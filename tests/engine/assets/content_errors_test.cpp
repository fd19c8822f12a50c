// Bad designer data: each broken file gives exactly the errors a designer needs to fix it (file,
// JSON Pointer, what was expected and found), all of them at once, and nothing is built.

#include "engine/assets/template.h"
#include "engine/scene/world.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Field;
using ::testing::StartsWith;

// The JSON library's own words follow the position; only the position is ours to promise.
::testing::Matcher<ContentError> UnreadableAt(const std::string& file, const std::string& position) {
    return AllOf(Field(&ContentError::file, file), Field(&ContentError::jsonPath, ""),
                 Field(&ContentError::message, StartsWith("unreadable JSON at " + position + ": ")));
}

// One file of the broken folder and the errors it must give. BadFileTest loads each on its own,
// and the folder validation test below adds up the same lists, so a new row has to hold for both.
struct BadFile {
    const char* file;
    // Compared in order when the file is loaded by itself. An entry may name another file than the
    // one loaded: loading cycle_a.json gives its error in cycle_b.json, where the path that closes
    // the cycle stands.
    std::vector<ContentError> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadFile. Without it a parameter would be printed as raw bytes in test listings and failures.
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.file;
}

// The table is a local static, built on the first call, so it exists whichever caller comes first:
// the registration of the parameterised suite or the validation test. Both get a reference to the
// same vector.
const std::vector<BadFile>& BadFiles() {
    // Messages are compared in full, so a change of wording in the loader has to be repeated here.
    // Long literals are split over lines and joined by the compiler; the spaces at their ends
    // belong to the message. A file with several mistakes lists one entry for each, as
    // bad_enum.json does for surface and driven.
    static const std::vector<BadFile> cases = {
        {"unknown_type.json",
         {{"unknown_type.json", "/template/components/0/type",
           "expected a component type, found the unknown type \"ContentTest.Turbine\""}}},
        {"unknown_field.json",
         {{"unknown_field.json", "/template/components/0/fields/lable",
           "expected a field of ContentTest.Gauge (label), found the unknown field \"lable\""}}},
        {"wrong_value_type.json",
         {{"wrong_value_type.json", "/template/components/0/fields/power",
           "expected a number, found the string \"fast\""}}},
        {"bad_enum.json",
         {{"bad_enum.json", "/template/components/0/fields/surface",
           "expected a ContentTest.Surface (Asphalt, Gravel, Snow), found the unknown name \"Ice\""},
          {"bad_enum.json", "/template/components/0/fields/driven",
           "expected a ContentTest.Wheels (None, FrontLeft, FrontRight, RearLeft, RearRight), found the "
           "unknown "
           "name \"Spare\""}}},
        {"int_out_of_range.json",
         {{"int_out_of_range.json", "/template/components/0/fields/gears",
           "expected an integer from -2147483648 to 2147483647, found 3000000000"}}},
        {"dangling_ref.json",
         {{"dangling_ref.json", "/template/components/0/fields/motor",
           "expected the id of an object or component in this file, found \"engine\", which nothing has"}}},
        {"wrong_ref_type.json",
         {{"wrong_ref_type.json", "/template/components/1/fields/motor",
           "expected a reference to a ContentTest.Motor, found \"fuel\", a ContentTest.Gauge"},
          {"wrong_ref_type.json", "/template/components/1/fields/needles/0",
           "expected a reference to a ContentTest.Gauge, found \"car\", an object"}}},
        {"duplicate_id.json",
         {{"duplicate_id.json", "/template/children/1/id",
           "expected an id used once in the file, found \"wheel\", already the id at "
           "/template/children/0/id"}}},
        {"duplicate_key.json",
         {{"duplicate_key.json", "/template/name",
           "expected each key once in an object, found \"name\" again"}}},
        {"missing_file.json",
         {{"missing_file.json", "/template/children/0/template",
           "no such content file \"templates/trailer.json\""}}},
        {"absent.json", {{"absent.json", "", "no such content file"}}},
        {"cycle_a.json",
         {{"cycle_b.json", "/template/children/1/template",
           "expected a template that does not include itself, found the cycle cycle_a.json -> cycle_b.json "
           "-> "
           "cycle_a.json"}}},
        {"bad_paths.json",
         {{"bad_paths.json", "/template/components/0/fields/manual",
           "expected a file name with its extension, found \"docs/manual\""},
          {"bad_paths.json", "/template/children/0/template",
           "expected a path inside the content folder, found \"..\" in \"../good/templates/wheel.json\""},
          {"bad_paths.json", "/template/children/1/template",
           "expected a path relative to the content folder, found \"/ok/wheel.json\""},
          {"bad_paths.json", "/template/children/2/template",
           "expected '/' between folder names, found a backslash in \"ok\\wheel.json\""}}},
        {"asset_as_component.json",
         {{"asset_as_component.json", "/template/components/0/type",
           "expected a component type, found \"ContentTest.Tuning\", an asset type"}}},
        {"component_as_asset.json",
         {{"component_as_asset.json", "/asset",
           "expected an asset type, found \"ContentTest.Motor\", a component type"}}},
        {"wrong_asset_kind.json",
         {{"wrong_asset_kind.json", "/template/components/0/fields/tuning",
           "expected a reference to a ContentTest.Tuning, found \"ok/wheel.json\", a template file"},
          {"wrong_asset_kind.json", "/template/children/0/template",
           "expected a template file, found an asset file (ContentTest.Tuning)"}}},
        {"local_ref_in_asset.json",
         {{"local_ref_in_asset.json", "/fields/fallback",
           "expected {\"asset\": \"<path>\"} or null (an asset file has no objects to refer to), found "
           "{\"ref\": "
           "\"base\"}"}}},
        {"two_resolvers.json",
         {{"two_resolvers.json", "/template/components/1/type",
           "expected at most one Resolver on an object, found another one"}}},
        {"several_errors.json",
         {{"several_errors.json", "/template/positon",
           "expected a key of an object (name, id, active, position, rotation, scale, components, children), "
           "found "
           "the unknown key \"positon\""},
          {"several_errors.json", "/template/name", "expected a string, found the number 7"},
          {"several_errors.json", "/template/components/0/fields/gears",
           "expected an integer, found the number 2.5"},
          {"several_errors.json", "/template/components/0/fields/paint",
           "expected a colour: [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\", found the string \"#12\""},
          {"several_errors.json", "/template/components/0/fields/shifts/1",
           "expected an integer, found the string \"two\""},
          {"several_errors.json", "/template/components/1/type",
           "expected a component type, found \"ContentTest.Tuning\", an asset type"},
          {"several_errors.json", "/template/children/0/scale",
           "expected [x, y, z], found an array of 2 elements"}}},
    };
    return cases;
}

class BrokenContentTest : public ContentTest {
protected:
    BrokenContentTest()
        : ContentTest("broken") {}
};

// The fixture already derives from ::testing::Test through ContentTest, so the parameter comes
// from WithParamInterface. TestWithParam would bring in a second Test base and make the class
// ambiguous.
class BadFileTest : public BrokenContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, ReportsEveryErrorAndBuildsNothing) {
    std::vector<ContentError> errors;
    // Template files go through LoadAsset too, so one call serves rows of both kinds, as well as
    // absent.json, which names no file at all. A null result is the sign of failure; the reasons
    // are in errors.
    EXPECT_EQ(content.LoadAsset(GetParam().file, errors), nullptr);
    EXPECT_THAT(errors, ElementsAreArray(GetParam().expected));
    // Not even the files it needs that are fine (ok/...) were made.
    EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);
    EXPECT_EQ(TestScene().RootCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BrokenFiles, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                             // GoogleTest wants parameter names without special characters,
                             // advises against underscores, and needs them unique in the suite.
                             // int_out_of_range.json becomes intoutofrange. Two files that differ
                             // just in underscores, or in what follows the first dot, would
                             // therefore clash.
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

TEST_F(BrokenContentTest, UnreadableJsonIsReportedWithItsLineAndColumn) {
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadAsset("bad_json.json", errors), nullptr);
    EXPECT_THAT(errors, ElementsAre(UnreadableAt("bad_json.json", "line 3, column 1")));
}

TEST_F(BrokenContentTest, PrintsFileThenPointerThenMessage) {
    std::vector<ContentError> errors;
    content.LoadAsset("wrong_value_type.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "wrong_value_type.json: /template/components/0/fields/power: expected a "
                                    "number, found the string \"fast\"");
    // Without a pointer its colon goes too, so no empty part is left between file and message. The
    // error is made by hand, since the printing is what is tested here.
    EXPECT_EQ(ContentError({"absent.json", "", "no such content file"}).ToString(),
              "absent.json: no such content file");
}

TEST_F(BrokenContentTest, AFileOfTheWrongKindIsRefused) {
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadTemplate("ok/tuning.json", errors), nullptr);
    EXPECT_THAT(errors, ElementsAreArray({ContentError{
                            "ok/tuning.json", "",
                            "expected a template file, found an asset file (ContentTest.Tuning)"}}));
    // Also once that file is loaded and answered from the cache.
    errors.clear();
    // Both loads from here on share one list, so the count of one below covers them together: the
    // good load is to add nothing and the refused one a single error.
    ASSERT_NE(content.LoadAsset("ok/tuning.json", errors), nullptr);
    EXPECT_EQ(content.LoadTemplate("ok/tuning.json", errors), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

// What the whole folder must report is put together from the table above plus two files that have
// no row there: bad_json.json, whose message is matched by its start, and bad_scene.json. Another
// file with mistakes in the folder must be added to one of these places, or this test meets an
// error it does not expect.
TEST_F(BrokenContentTest, ValidatingTheFolderReportsEachErrorOnce) {
    // Matchers rather than plain errors, because UnreadableAt yields a matcher; a ContentError put
    // into the list turns into an equality matcher.
    std::vector<::testing::Matcher<ContentError>> expected;
    // absent.json is left out because no such file is in the folder: its error comes from asking
    // for it by name, which a walk of the folder does not do.
    for (const BadFile& bad : BadFiles())
        if (std::string(bad.file) != "absent.json")
            for (const ContentError& error : bad.expected)
                expected.push_back(error);
    expected.push_back(UnreadableAt("bad_json.json", "line 3, column 1"));
    expected.push_back(ContentError{
        "bad_scene.json", "/scene/roots/0/components/0/fields/owner",
        "expected the id of an object or component in this file, found \"lights\", which nothing has"});
    expected.push_back(ContentError{"bad_scene.json", "/scene/roots/1/template",
                                    "expected a template file, found an asset file (ContentTest.Tuning)"});
    // The cycle of cycle_a.json and cycle_b.json is said once, not again from the other side.
    EXPECT_THAT(content.ValidateAll().List(), ::testing::UnorderedElementsAreArray(expected));
}

// A file that names one path many times is checked for it once, but every place that names a
// missing file has its error, and the next load looks again.
TEST_F(TempContentTest, EachPlaceNamingAMissingFileHasItsErrorUntilTheFileIsThere) {
    folder.Write("wheel.json", R"({"template": {"name": "Wheel"}})");
    folder.Write("convoy.json", R"({"template": {"name": "Convoy", "children": [
        {"template": "trailer.json"}, {"template": "wheel.json"}, {"template": "wheel.json"},
        {"template": "trailer.json"}]}})");
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadTemplate("convoy.json", errors), nullptr);
    EXPECT_THAT(errors, ::testing::ElementsAre(ContentError{"convoy.json", "/template/children/0/template",
                                                            "no such content file \"trailer.json\""},
                                               ContentError{"convoy.json", "/template/children/3/template",
                                                            "no such content file \"trailer.json\""}));
    folder.Write("trailer.json", R"({"template": {"name": "Trailer"}})");
    errors.clear();
    const Template* convoy = content.LoadTemplate("convoy.json", errors);
    ASSERT_NE(convoy, nullptr) << ::testing::PrintToString(errors);
    // Two trailers and two wheels: a path named twice still gives a child for each place that
    // names it.
    EXPECT_EQ(convoy->PrototypeRoot().ChildCount(), 4u);
}

// A failed load is not remembered: once the designer fixes the file, the next load reads it again.
TEST(ContentRetryTest, AFixedFileLoadsOnTheNextTry) {
    DefineContentTestTypes();
    const TempContent folder;
    // Both calls write tuning.json, so both loads ask for one path, and a failure remembered by
    // path would show in the second.
    auto write = [&](const char* text) { folder.Write("tuning.json", text); };
    // The services hold the address of the store, and the world is given the root of the folder,
    // so both are declared ahead of the world and outlive it: locals are destroyed in reverse
    // order.
    MemoryKeyValueStore store;
    WorldServices services;
    services.keyValues = &store;
    services.contentRoot = folder.Root();
    World world(services);
    Content& content = world.GetContent();

    write(R"({"asset": "ContentTest.Tuning", "fields": {"grip": "high"}})");
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadAsset("tuning.json", errors), nullptr);
    EXPECT_EQ(errors.size(), 1u);

    write(R"({"asset": "ContentTest.Tuning", "fields": {"grip": 1.5}})");
    errors.clear();
    // The cast gives null for a failed load as well as for an asset of another type, so the check
    // for errors comes first and tells the two apart in the output.
    auto* tuning = dynamic_cast<Tuning*>(content.LoadAsset("tuning.json", errors));
    EXPECT_TRUE(errors.empty());
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->grip, 1.5f);
}

} // namespace
} // namespace rl::test
