// The validation command: every error of a content folder on the error stream, a summary, and an
// exit status that CI can act on.

#include "engine/assets/validate_content_command.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/temp_content.h"
#include "tests/support/unreadable_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

struct Validation {
    int status = 0;
    std::string out;
    std::string err;
};

Validation Validate(const std::filesystem::path& root) {
    DefineContentTestTypes();
    std::ostringstream out;
    std::ostringstream err;
    int status = ValidateContentCommand(root, out, err);
    return {status, out.str(), err.str()};
}

TEST(ValidateContentCommandTest, CleanContentPasses) {
    Validation result = Validate(FixturesFolder() / "good");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "5 files, 0 errors\n");
    EXPECT_EQ(result.err, "");
}

TEST(ValidateContentCommandTest, BrokenContentFailsWithEveryErrorPrinted) {
    Validation result = Validate(FixturesFolder() / "broken");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "23 files, 33 errors\n");
    EXPECT_THAT(result.err,
                HasSubstr("wrong_value_type.json: /template/components/0/fields/power: expected a number, "
                          "found the string \"fast\"\n"));
    EXPECT_THAT(result.err, HasSubstr("bad_json.json: unreadable JSON at line 3, column 1: "));
}

TEST(ValidateContentCommandTest, AMissingFolderFails) {
    Validation result = Validate(FixturesFolder() / "nowhere");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("nowhere: no such content folder"));
}

// A folder that cannot be read, however it falls in directory order, and links that cannot be
// followed or lead out: each is an error, and the files around them are still validated.
TEST(ValidateContentCommandTest, WhatCannotBeWalkedFailsAndTheRestIsValidated) {
    const TempContent content;
    const TempDir outside;
    for (const char* folder : {"a", "b_locked", "c", "d_locked"})
        content.Write(std::string(folder) + "/tuning.json", R"({"asset": "ContentTest.Tuning"})");
    content.Write("c/broken.json", "{");
    std::ofstream(outside.Path() / "x.json") << R"({"asset": "ContentTest.Tuning"})";
    std::filesystem::create_symlink("loop_b.json", content.Root() / "loop_a.json");
    std::filesystem::create_symlink("loop_a.json", content.Root() / "loop_b.json");
    std::filesystem::create_symlink(outside.Path() / "x.json", content.Root() / "out.json");
    Validation result;
    {
        UnreadableFolders locked({content.Root() / "b_locked", content.Root() / "d_locked"});
        result = Validate(content.Root());
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "3 files, 6 errors\n");
    for (const char* error :
         {"b_locked: cannot read the folder: Permission denied\n", "d_locked: cannot read the folder",
          "loop_a.json: expected a symbolic link that can be followed",
          "loop_b.json: expected a symbolic link", "out.json: expected a path inside the content folder",
          "c/broken.json: unreadable JSON"})
        EXPECT_THAT(result.err, HasSubstr(error));
}

} // namespace
} // namespace rl::test
