// Where the game looks for its content without --content: beside the executable as installed, and
// the source tree's only for the executable the build made.

#include "app/content_folder.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// No ridgeline file is ever made here, only folders and paths, so the search has to work from the
// executable's path alone. Each case checks both the folder found and the exact list of places
// tried.
TEST(ContentFolderTest, InstalledContentBesideTheExecutableAndTheSourceTreesForTheBuildOnly) {
    TempDir dir;
    const std::filesystem::path root = dir.Path();
    // odd/share/ridgeline stops one level short of content, leaving that name free for the plain
    // file written next.
    for (const char* folder : {"usr/bin", "usr/share/ridgeline/content", "build/app", "source/content",
                               "copy", "odd/bin", "odd/share/ridgeline"})
        std::filesystem::create_directories(root / folder);
    std::ofstream(root / "odd/share/ridgeline/content") << "a file where the folder should be";
    std::filesystem::create_directory_symlink(root / "build", root / "build-link");
    // The first place is relative to the executable's own folder: from build/app,
    // ../share/ridgeline/content gives build/share/ridgeline/content. The source tree's content
    // counts only when the executable lies in the second place, build/app.
    const ContentPlaces places{"../share/ridgeline/content", root / "build/app", root / "source/content"};
    const std::filesystem::path installed = root / "usr/share/ridgeline/content";
    const std::filesystem::path source = root / "source/content";

    struct Case {
        const char* name;
        std::filesystem::path executable;
        std::optional<std::filesystem::path> found;
        // In the order tried, ending with the found folder if there is one.
        std::vector<std::filesystem::path> looked;
    };
    const Case cases[] = {
        {"installed", root / "usr/bin/ridgeline", installed, {installed}},
        {"the build's executable",
         root / "build/app/ridgeline",
         source,
         {root / "build/share/ridgeline/content", source}},
        {"the build's executable through a link",
         root / "build-link/app/ridgeline",
         source,
         {root / "build-link/share/ridgeline/content", source}},
        {"a copy elsewhere is not the build's",
         root / "copy/ridgeline",
         std::nullopt,
         {root / "share/ridgeline/content"}},
        {"a file is no content folder",
         root / "odd/bin/ridgeline",
         std::nullopt,
         {root / "odd/share/ridgeline/content"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSearch search = FindContentFolder(c.executable, places);
        EXPECT_EQ(search.found, c.found);
        // Paths compare by their text, so the ".." must already be folded away, and a path reached
        // through build-link must keep that name even though the link is followed to recognise the
        // build.
        EXPECT_EQ(search.looked, c.looked);
    }
}

} // namespace
} // namespace rl::test
