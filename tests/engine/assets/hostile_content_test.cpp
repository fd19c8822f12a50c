// Designer data made to hurt: nesting deep enough to overflow a stack that recursed along it, chains
// and fans of files whose cost would multiply, millions of mistakes, keys full of terminal escapes.
// Each is refused with exact errors that name the file and the place, in time linear in the data,
// and a folder holding it validates to the same errors.

#include "engine/assets/template.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAreArray;

std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

struct HostileData {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files; // content path, text
    std::string load;
    std::vector<ContentError> expected;
};

void PrintTo(const HostileData& data, std::ostream* out) {
    *out << data.name;
}

// A chain of template files, c/0.json nesting c/1.json nesting ... the last, a single object.
std::vector<std::pair<std::string, std::string>> Chain(std::size_t length) {
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i + 1 < length; ++i)
        files.emplace_back("c/" + std::to_string(i) + ".json",
                           R"({"template": {"children": [{"template": "c/)" + std::to_string(i + 1) +
                               R"(.json"}]}})");
    files.emplace_back("c/" + std::to_string(length - 1) + ".json", R"({"template": {"name": "end"}})");
    return files;
}

const std::string kTooDeep = "expected arrays and objects nested at most 256 deep, found deeper ones at ";

std::vector<HostileData> DepthCases() {
    constexpr std::size_t kChain = 5000;
    // The file of the chain whose hierarchy reaches level 65: it nests the 64 levels of the rest.
    const std::size_t crossing = kChain - 65;
    return {
        {"children20000deep",
         {{"deep.json",
           R"({"template": )" + Repeated(R"({"children": [)", 20000) + "{}" + Repeated("]}", 20000) + "}"}},
         "deep.json",
         // The '[' of the 128th object opens level 257, here as below.
         {{"deep.json", "", kTooDeep + "line 1, column 1805"}}},
        {"arrays20000deepInAField",
         {{"arrays.json",
           "{\"template\": {\"components\": [{\"type\": \"ContentTest.Motor\", \"fields\": {\"shifts\":\n" +
               std::string(20000, '[') + std::string(20000, ']') + "}}]}}"}},
         "arrays.json",
         // Five levels open on line 1.
         {{"arrays.json", "", kTooDeep + "line 2, column 252"}}},
        // As deep as allowed: parsed (and freed) without trouble, and then wrong for the field.
        {"arrays256deepInAField",
         {{"arrays.json",
           R"({"template": {"components": [{"type": "ContentTest.Motor", "fields": {"shifts": )" +
               std::string(251, '[') + std::string(251, ']') + "}}]}}"}},
         "arrays.json",
         {{"arrays.json", "/template/components/0/fields/shifts/0",
           "expected an integer, found an array of 1 element"}}},
        {"duplicateKeys40000deep",
         {{"keys.json", R"({"template": )" + Repeated(R"({"name": "a", "name": "b", "children": [)", 40000) +
                            "{}" + Repeated("]}", 40000) + "}"}},
         "keys.json",
         {{"keys.json", "", kTooDeep + "line 1, column 5133"}}},
        {"objects100deepInOneFile",
         {{"objects.json",
           R"({"template": )" + Repeated(R"({"children": [)", 99) + "{}" + Repeated("]}", 99) + "}"}},
         "objects.json",
         {{"objects.json", "/template" + Repeated("/children/0", 64),
           "expected objects nested at most 64 deep, found one at level 65"}}},
        {"chainOf5000Files",
         Chain(kChain),
         "c/0.json",
         {{"c/" + std::to_string(crossing) + ".json", "/template/children/0/template",
           "expected objects nested at most 64 deep, found \"c/" + std::to_string(crossing + 1) +
               ".json\", 64 levels deep, nested at level 2, which makes 65"}}},
    };
}

// A cycle through 20 files is said once, by its ends.
std::vector<HostileData> CycleCases() {
    std::vector<std::pair<std::string, std::string>> files = Chain(20);
    files.back().second = R"({"template": {"children": [{"template": "c/0.json"}]}})";
    return {{"cycleOf20Files",
             files,
             "c/0.json",
             {{"c/19.json", "/template/children/0/template",
               "expected a template that does not include itself, found the cycle c/0.json -> c/1.json -> "
               "c/2.json -> c/3.json -> ... (12 more) -> c/16.json -> c/17.json -> c/18.json -> c/19.json -> "
               "c/0.json"}}}};
}

// f0 nests f1 50 times, f1 nests f2 50 times, f2 nests f3 50 times: f0 would copy 127,551 objects.
std::vector<HostileData> SizeCases() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int level = 0; level < 3; ++level) {
        const std::string child = R"({"template": "f)" + std::to_string(level + 1) + R"(.json"})";
        std::string children = child;
        for (int i = 1; i < 50; ++i)
            children += ", " + child;
        files.emplace_back("f" + std::to_string(level) + ".json",
                           R"({"template": {"children": [)" + children + "]}}");
    }
    files.emplace_back("f3.json", R"({"template": {"name": "leaf"}})");
    return {{"fanOfNestedTemplates",
             files,
             "f0.json",
             {{"f0.json", "",
               "expected at most 100000 objects with the nested templates copied in, found more"}}}};
}

// Past 100 errors a file says how many more it had.
std::vector<HostileData> ErrorCapCases() {
    std::vector<ContentError> duplicates;
    for (int i = 0; i < 100; ++i)
        duplicates.push_back({"dups.json", "/template/children/" + std::to_string(i) + "/name",
                              "expected each key once in an object, found \"name\" again"});
    duplicates.push_back({"dups.json", "", "and 39900 more errors"});
    std::string siblings = R"({"name": "a", "name": "b"})";
    for (int i = 1; i < 40000; ++i)
        siblings += R"(, {"name": "a", "name": "b"})";

    // Found when the files are checked together, not while one is parsed.
    std::vector<ContentError> notTemplates;
    std::string instances = R"({"template": "tuning.json"})";
    for (int i = 0; i < 150; ++i) {
        if (i > 0) instances += R"(, {"template": "tuning.json"})";
        if (i < 100)
            notTemplates.push_back({"nests.json", "/template/children/" + std::to_string(i) + "/template",
                                    "expected a template file, found an asset file (ContentTest.Tuning)"});
    }
    notTemplates.push_back({"nests.json", "", "and 50 more errors"});
    return {
        {"duplicateKeysIn40000Objects",
         {{"dups.json", R"({"template": {"children": [)" + siblings + "]}}"}},
         "dups.json",
         duplicates},
        {"nestedAssetFiles",
         {{"nests.json", R"({"template": {"children": [)" + instances + "]}}"},
          {"tuning.json", R"({"asset": "ContentTest.Tuning"})"}},
         "nests.json",
         notTemplates},
    };
}

// A Content over an empty temporary folder.
class ContentFolderTest : public WorldTest {
protected:
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = folder.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    bool typesDefined = (DefineContentTestTypes(), true);
    TempDir folder;
    Content content{world, folder.Path()};
};

class HostileContentTest : public ContentFolderTest, public ::testing::WithParamInterface<HostileData> {
protected:
    HostileContentTest() {
        for (const auto& [path, text] : GetParam().files)
            Write(path, text);
    }
};

TEST_P(HostileContentTest, IsRefusedWithExactErrors) {
    std::vector<ContentError> errors;
    EXPECT_EQ(content.LoadAsset(GetParam().load, errors), nullptr);
    EXPECT_THAT(errors, ElementsAreArray(GetParam().expected));
    EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);
    EXPECT_THAT(content.ValidateAll().List(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Depth, HostileContentTest, ::testing::ValuesIn(DepthCases()),
                         [](const auto& param) { return param.param.name; });
INSTANTIATE_TEST_SUITE_P(Cycle, HostileContentTest, ::testing::ValuesIn(CycleCases()),
                         [](const auto& param) { return param.param.name; });
INSTANTIATE_TEST_SUITE_P(Size, HostileContentTest, ::testing::ValuesIn(SizeCases()),
                         [](const auto& param) { return param.param.name; });
INSTANTIATE_TEST_SUITE_P(ErrorCap, HostileContentTest, ::testing::ValuesIn(ErrorCapCases()),
                         [](const auto& param) { return param.param.name; });

// Within the limits everything loads: the deepest hierarchy allowed, half of it in nested files.
TEST_F(ContentFolderTest, TheDeepestHierarchyAllowedLoads) {
    for (const auto& [path, text] : Chain(32))
        Write(path, text);
    // 32 levels of objects here, the last of them an instance of the chain's 32 levels.
    Write("top.json", R"({"template": )" + Repeated(R"({"children": [)", 32) + R"({"template": "c/0.json"})" +
                          Repeated("]}", 32) + "}");
    std::vector<ContentError> errors;
    const Template* top = content.LoadTemplate("top.json", errors);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    ASSERT_NE(top, nullptr);
    const GameObject* deepest = &top->PrototypeRoot();
    std::size_t levels = 1;
    while (deepest->ChildCount() > 0) {
        deepest = &deepest->Child(0);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxObjectDepth);
    EXPECT_EQ(deepest->Name(), "end");
}

// Brackets inside a string, after an escaped quote too, are text, not nesting.
TEST_F(ContentFolderTest, BracketsInStringsAreNotNesting) {
    Write("name.json", R"({"template": {"name": "\")" + std::string(300, '[') + R"("}})");
    std::vector<ContentError> errors;
    const Template* loaded = content.LoadTemplate("name.json", errors);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->PrototypeRoot().Name(), "\"" + std::string(300, '['));
}

// Where the JSON cannot be read, by line and column; what the JSON library says after that is its
// own.
TEST_F(ContentFolderTest, UnreadableJsonIsReportedWhereItBreaks) {
    struct Unreadable {
        std::string text;
        std::string position;
    };
    const std::vector<Unreadable> cases = {
        {R"({"template": {"name": "x"})", "line 1, column 27"},
        {"", "line 1, column 1"},
        {R"({"template": {}} {})", "line 1, column 18"},
        {"{\"template\": {\"name\": \"a\xff\"}}", "line 1, column 25"},
        // A number past the range of a double.
        {R"({"template": {"name": 1e999}})", "line 1, column 27"},
    };
    for (const Unreadable& bad : cases) {
        SCOPED_TRACE(bad.text);
        Write("bad.json", bad.text);
        std::vector<ContentError> errors;
        EXPECT_EQ(content.LoadTemplate("bad.json", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "bad.json");
        EXPECT_EQ(errors[0].jsonPath, "");
        EXPECT_THAT(errors[0].message, ::testing::StartsWith("unreadable JSON at " + bad.position + ": "));
    }
}

// A key with a line break, a tab or a terminal escape is kept as it is in the error's parts, and
// shown escaped, so that each error prints as one line and nothing reaches the terminal raw.
TEST_F(ContentFolderTest, ControlCharactersInKeysAreShownEscaped) {
    struct Key {
        const char* json; // as written in the file
        std::string raw;
        const char* shown;
    };
    const std::vector<Key> keys = {
        {R"(line\nbreak)", "line\nbreak", R"(line\nbreak)"},
        {R"(tab\there)", "tab\there", R"(tab\there)"},
        {R"(\r\u001b[2J\u001b]0;title\u0007)", "\r\x1b[2J\x1b]0;title\x07", R"(\r\x1b[2J\x1b]0;title\x07)"},
        {R"(csi\u009b31m)",
         "csi\xc2\x9b"
         "31m",
         R"(csi\u009b31m)"},
        {R"(del\u007f)", "del\x7f", R"(del\x7f)"},
        {R"(back\\slash)", "back\\slash", R"(back\\slash)"},
        {R"(caf\u00e9)", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    const std::string expected =
        "expected a key of an object (name, id, active, position, rotation, scale, components, children), "
        "found the unknown key ";
    for (const Key& key : keys) {
        SCOPED_TRACE(key.json);
        Write("keys.json", std::string(R"({"template": {")") + key.json + R"(": 1}})");
        std::vector<ContentError> errors;
        EXPECT_EQ(content.LoadTemplate("keys.json", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0],
                  (ContentError{"keys.json", "/template/" + key.raw, expected + "\"" + key.raw + "\""}));
        EXPECT_EQ(errors[0].ToString(), std::string("keys.json: /template/") + key.shown + ": " + expected +
                                            "\"" + key.shown + "\"");
    }
}

} // namespace
} // namespace rl::test
