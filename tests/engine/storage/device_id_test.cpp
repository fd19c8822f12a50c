// The desktop's device identifier: made once, kept private, never silently replaced.

#include "engine/storage/device_id.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rl {
namespace {

TEST(DeviceIdTest, IsMadeOnceKeptPrivateAndStable) {
    test::TempDir dir;
    const auto folder = dir.Path() / "data";
    const std::string id = DeviceUniqueIdentifier(folder);
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(DeviceUniqueIdentifier(folder), id);
    struct stat info {};
    ASSERT_EQ(::stat(DeviceIdPath(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::TempDir other;
    EXPECT_NE(DeviceUniqueIdentifier(other.Path()), id) << "two installations share an id";
}

TEST(DeviceIdTest, ADamagedIdIsRefusedAndKept) {
    for (const char* stored : {"", "short", "0123456789ABCDEF0123456789ABCDEF01234567",
                               "0123456789abcdef0123456789abcdef01234567\n"}) {
        SCOPED_TRACE(stored);
        test::TempDir dir;
        test::WriteFile(DeviceIdPath(dir.Path()), stored);
        EXPECT_THROW(DeviceUniqueIdentifier(dir.Path()), std::runtime_error);
        EXPECT_EQ(test::ReadFile(DeviceIdPath(dir.Path())), stored);
    }
}

} // namespace
} // namespace rl
