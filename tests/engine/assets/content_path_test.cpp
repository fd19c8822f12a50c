// Content paths: how they must be spelt, and walking the content folder and following paths
// through symbolic links: whatever cannot be walked or followed, or leads out of the content
// folder, is an error naming it; the walk goes on with the rest, and links that stay inside the
// content folder keep working.

#include "engine/assets/content_path.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/temp_content.h"
#include "tests/support/unreadable_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAreArray;
namespace fs = std::filesystem;

// These three are the system's own texts for the error codes ELOOP, ENOENT and EACCES, as glibc on
// Linux words them. The expected messages are compared in full, so on a system with other wording
// the tests that use them would fail.
const std::string kLoop = "Too many levels of symbolic links";
const std::string kMissing = "No such file or directory";
const std::string kDenied = "Permission denied";

// A content folder and a folder beside it, outside the content.
struct Disk {
    TempContent content;
    TempDir outside;
    std::vector<fs::path> locked;

    // `from` is a path in the content folder, while `to` goes into the link as written, so a
    // relative target counts from the folder of the link: Link("levels/lost", "../missing") leads
    // to "missing" in the content root. The target need not exist, which the broken links and
    // loops below depend on.
    void Link(const std::string& from, const fs::path& to) const {
        fs::create_directories((content.Root() / from).parent_path());
        fs::create_symlink(to, content.Root() / from);
    }
    void Outside(const std::string& path, const std::string& text) const {
        fs::create_directories((outside.Path() / path).parent_path());
        std::ofstream(outside.Path() / path) << text;
    }
    // Where a link to `path` outside leads, as the errors name it.
    std::string Out(const std::string& path) const {
        // The temporary folder may itself lie behind a symbolic link, and the errors name the
        // resolved place, so the expected text is resolved as well.
        const fs::path folder = fs::canonical(outside.Path());
        // Joining an empty path would add a slash at the end, so the folder itself is named
        // without the join.
        return (path.empty() ? folder : folder / path).generic_string();
    }
    // `path` is the spelling used in the content, `target` the place below the outside folder
    // where it ends; an empty target stands for the outside folder itself.
    std::string LinkOut(const std::string& path, const std::string& target) const {
        return "expected a path inside the content folder, found \"" + path +
               "\", which a symbolic link takes to \"" + Out(target) + "\"";
    }
};

std::string Unfollowable(const std::string& why) {
    return "expected a symbolic link that can be followed, found one that cannot: " + why;
}

TEST(ContentPathTest, SpellingProblemsSayWhatWasFound) {
    struct Case {
        std::string path;
        std::string problem;
    };
    // An empty problem means the path is accepted. Some rows are near misses: "level.geojson" ends
    // in "json" but has another extension, while "notjson" has none at all, so it gets the message
    // about a missing extension instead.
    const std::vector<Case> cases = {
        {"levels/level_01.json", ""},
        {"", "expected a content path, found an empty string"},
        {"docs/manual.", "expected a file name with its extension, found \"docs/manual.\""},
        {"levels//level.json",
         "expected a folder or file name between each '/', found \"levels//level.json\""},
        {"./level.json", "expected a folder or file name between each '/', found \"./level.json\""},
        {"levels/level.geojson", "expected a .json content file, found \"levels/level.geojson\""},
        {"levels/notjson", "expected a file name with its extension, found \"levels/notjson\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadablePathProblem(c.path), c.problem) << c.path;
}

struct Layout {
    const char* name;
    std::function<void(Disk&)> make;
    std::vector<std::string> files;
    // A function, because some messages hold the path of a temporary folder, which is not known
    // until the test has made its Disk.
    std::function<std::vector<ContentError>(const Disk&)> errors;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

const char* const kAsset = R"({"asset": "ContentTest.Tuning"})";

const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {"LinksToEachOther",
         [](Disk& disk) {
             disk.content.Write("good.json", kAsset);
             disk.Link("a.json", "b.json");
             disk.Link("b.json", "a.json");
         },
         {"good.json"},
         [](const Disk&) {
             return std::vector<ContentError>{{"a.json", "", Unfollowable(kLoop)},
                                              {"b.json", "", Unfollowable(kLoop)}};
         }},
        {"BrokenLinks",
         [](Disk& disk) {
             disk.content.Write("levels/one.json", kAsset);
             disk.Link("gone.json", "nowhere.json");
             disk.Link("levels/lost", "../missing");
         },
         {"levels/one.json"},
         [](const Disk&) {
             return std::vector<ContentError>{{"gone.json", "", Unfollowable(kMissing)},
                                              {"levels/lost", "", Unfollowable(kMissing)}};
         }},
        {"LinksOut",
         [](Disk& disk) {
             disk.Outside("x.json", kAsset);
             disk.Outside("docs/notes.txt", "");
             disk.Link("out.json", disk.outside.Path() / "x.json");
             // A relative way out: from levels up to the content root, up again to its parent,
             // then down into the outside folder by name. This works as long as both temporary
             // folders have the same parent.
             disk.Link("levels/shared", "../../" + disk.outside.Path().filename().string());
             disk.Link("notes.txt", disk.outside.Path() / "docs/notes.txt");
         },
         {},
         [](const Disk& disk) {
             return std::vector<ContentError>{{"levels/shared", "", disk.LinkOut("levels/shared", "")},
                                              {"notes.txt", "", disk.LinkOut("notes.txt", "docs/notes.txt")},
                                              {"out.json", "", disk.LinkOut("out.json", "x.json")}};
         }},
        {"LinksInside",
         [](Disk& disk) {
             disk.content.Write("levels/one.json", kAsset);
             disk.content.Write("levels/readme.txt", "not designer data");
             disk.Link("alias.json", "levels/one.json");
             // The walk must not list levels/one.json again as shortcut/one.json, and levels/up
             // leads back to the root, so following it without a check would go round and round.
             // alias.json, a link to a file, is listed under its own name.
             disk.Link("shortcut", "levels");
             disk.Link("levels/up", "..");
         },
         {"alias.json", "levels/one.json"},
         [](const Disk&) { return std::vector<ContentError>{}; }},
        // Several, so that in any directory order some come before folders that can be read.
        {"UnreadableFolders",
         [](Disk& disk) {
             for (const char* folder : {"a", "b_locked", "c", "d_locked", "e", "e/f_locked"}) {
                 disk.content.Write(std::string(folder) + "/level.json", kAsset);
                 // The ending is tested on the whole name, so e/f_locked is locked and e is not:
                 // e/level.json must still be listed while the folder beside it is refused.
                 if (std::string(folder).ends_with("_locked"))
                     disk.locked.push_back(disk.content.Root() / folder);
             }
         },
         {"a/level.json", "c/level.json", "e/level.json"},
         [](const Disk&) {
             const std::string message = "cannot read the folder: " + kDenied;
             return std::vector<ContentError>{
                 {"b_locked", "", message}, {"d_locked", "", message}, {"e/f_locked", "", message}};
         }},
        {"UnreadableRoot",
         [](Disk& disk) {
             disk.content.Write("level.json", kAsset);
             disk.locked.push_back(disk.content.Root());
         },
         {},
         [](const Disk& disk) {
             return std::vector<ContentError>{
                 {disk.content.Root().generic_string(), "", "cannot read the folder: " + kDenied}};
         }},
    };
    return layouts;
}

class ContentWalkTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ContentWalkTest, ListsWhatItCanAndReportsTheRest) {
    Disk disk;
    GetParam().make(disk);
    ContentListing listing;
    {
        // The block ends the lock right after the walk, before the comparisons, and as `locked` is
        // declared after `disk` it is gone before the temporary folders are. For layouts that lock
        // nothing the list is empty.
        UnreadableFolders locked(disk.locked);
        listing = ListContentFiles(disk.content.Root());
    }
    EXPECT_THAT(listing.files, ElementsAreArray(GetParam().files));
    EXPECT_THAT(listing.errors, ElementsAreArray(GetParam().errors(disk)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ContentWalkTest, ::testing::ValuesIn(Layouts()),
                         [](const ::testing::TestParamInfo<Layout>& param) { return param.param.name; });

// A file that names another one through a link: the link must stay inside the content folder.
struct Reference {
    const char* name;
    const char* file; // loaded
    const char* pointer;
    std::function<std::string(const Disk&)> problem; // null: it loads
};

void PrintTo(const Reference& reference, std::ostream* out) {
    *out << reference.name;
}

class LinkedContentTest : public WorldTest, public ::testing::WithParamInterface<Reference> {
protected:
    // The body runs after the members below are initialised, so `content` gets the root before
    // these files are written; they are all in place by the time the test body loads one.
    LinkedContentTest() {
        const std::string wheel = R"({"template": {"name": "Wheel"}})";
        disk.Outside("wheel.json", wheel);
        disk.Outside("tuning.json", kAsset);
        disk.Outside("manual.txt", "");
        disk.content.Write("levels/wheel.json", wheel);
        disk.content.Write("levels/manual.txt", "");
        disk.content.Write("levels/tuning.json", kAsset);
        disk.Link("shared", disk.outside.Path());
        disk.Link("out.json", disk.outside.Path() / "tuning.json");
        disk.Link("loop_a.json", "loop_b.json");
        disk.Link("loop_b.json", "loop_a.json");
        disk.Link("shortcut", "levels");
        disk.Link("alias.json", "levels/wheel.json");
        const auto nesting = [&](const std::string& file, const std::string& nested) {
            disk.content.Write(file, R"({"template": {"children": [{"template": ")" + nested + R"("}]}})");
        };
        // `fields` is a whole JSON object, and the tail closes the component, the list, the
        // template and the file in turn.
        const auto motor = [&](const std::string& file, const std::string& fields) {
            disk.content.Write(file,
                               R"({"template": {"components": [{"type": "ContentTest.Motor", "fields": )" +
                                   fields + "}]}}");
        };
        nesting("nests_out.json", "shared/wheel.json");
        nesting("nests_loop.json", "loop_a.json");
        motor("tuning_out.json", R"({"tuning": {"asset": "out.json"}})");
        motor("manual_out.json", R"({"manual": "shared/manual.txt"})");
        // The counterpart that must load. It goes through the folder link for a child, the manual
        // and the tuning, and through a file link for the other child, and each of them ends
        // inside the content folder.
        disk.content.Write("inside.json", R"({"template": {"children": [{"template": "shortcut/wheel.json"},
            {"template": "alias.json"}], "components": [{"type": "ContentTest.Motor", "fields":
            {"manual": "shortcut/manual.txt", "tuning": {"asset": "shortcut/tuning.json"}}}]}})");
    }

    // The comma expression makes the call a member initialiser. Members are initialised in the
    // order they are declared, so the types are defined before `content` is made. The value itself
    // just gives the call a place.
    bool typesDefined = (DefineContentTestTypes(), true);
    Disk disk;
    Content content{world, disk.content.Root()};
};

const std::vector<Reference>& References() {
    static const std::vector<Reference> references = {
        {"NestsThroughAFolderLinkOut", "nests_out.json", "/template/children/0/template",
         [](const Disk& disk) { return disk.LinkOut("shared/wheel.json", "wheel.json"); }},
        {"NestsThroughALoop", "nests_loop.json", "/template/children/0/template",
         [](const Disk&) {
             return "expected a path whose symbolic links can be followed, found \"loop_a.json\": " + kLoop;
         }},
        {"RefersToAFileLinkOut", "tuning_out.json", "/template/components/0/fields/tuning",
         [](const Disk& disk) { return disk.LinkOut("out.json", "tuning.json"); }},
        {"KeepsAPathThroughAFolderLinkOut", "manual_out.json", "/template/components/0/fields/manual",
         [](const Disk& disk) { return disk.LinkOut("shared/manual.txt", "manual.txt"); }},
        {"IsAFileLinkOut", "out.json", "",
         [](const Disk& disk) { return disk.LinkOut("out.json", "tuning.json"); }},
        {"LinksInside", "inside.json", "", nullptr},
    };
    return references;
}

TEST_P(LinkedContentTest, ALinkMustStayInsideTheContentFolder) {
    std::vector<ContentError> errors;
    Asset* loaded = content.LoadAsset(GetParam().file, errors);
    std::vector<ContentError> expected;
    // An empty std::function tests as false, so for LinksInside the expected list stays empty and
    // the last check asks for a loaded asset; for the other rows it asks for null.
    if (GetParam().problem)
        expected.push_back({GetParam().file, GetParam().pointer, GetParam().problem(disk)});
    EXPECT_THAT(errors, ElementsAreArray(expected));
    EXPECT_EQ(loaded != nullptr, expected.empty());
}

INSTANTIATE_TEST_SUITE_P(References, LinkedContentTest, ::testing::ValuesIn(References()),
                         [](const ::testing::TestParamInfo<Reference>& param) { return param.param.name; });

} // namespace
} // namespace rl::test
