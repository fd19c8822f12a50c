// Model files are read no further than a model file may reach, whatever the path names.

#include "engine/serialization/serialization_error.h"
#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_file.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <system_error>

namespace rl {
namespace {

TEST(ModelFile, ReadsUpToTheSizeLimitAndNoFurther) {
    test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "model.save";
    EXPECT_EQ(ReadModelFile(file), std::nullopt);
    test::WriteFile(file, std::string(kMaxFileBytes, 'x'));
    EXPECT_EQ(ReadModelFile(file)->size(), kMaxFileBytes);
    // A device that never ends is refused just as a file one byte too long.
    test::WriteFile(file, std::string(kMaxFileBytes + 1, 'x'));
    for (const std::filesystem::path& tooLong : {file, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(tooLong.string());
        try {
            ReadModelFile(tooLong);
            ADD_FAILURE() << "read";
        } catch (const SerializationError& error) {
            EXPECT_EQ(std::string(error.what()),
                      tooLong.string() + " is larger than the limit of 16777216 bytes for a model file");
        }
    }
    EXPECT_THROW(ReadModelFile(dir.Path()), std::system_error) << "a folder is not a file";
}

} // namespace
} // namespace rl
