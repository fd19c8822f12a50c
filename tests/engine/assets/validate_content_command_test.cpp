// The validation command: every error of a content folder on the error stream, a summary, and an
// exit status that CI can act on.

#include "engine/assets/validate_content_command.h"
#include "tests/engine/assets/content_test_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

} // namespace
} // namespace rl::test
