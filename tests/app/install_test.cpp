// Installing the game: `cmake --install` of this build tree into a fresh prefix gives a game that
// plays at once from any working folder with the content installed beside it, says where it looked
// when that content is gone, and comes with its icons and menu entry.

#include "tests/engine/storage/storage_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The fixture is built anew for each test, so every test has an installation of its own and may
// move or break parts of it without disturbing the others.
class InstallTest : public ::testing::Test {
protected:
    // The working folder has to exist before Play can start anything in it. A failed install is
    // reported with cmake's output but does not stop the test body, so later failures in the same
    // test may only be its consequences.
    InstallTest() {
        std::filesystem::create_directories(Elsewhere());
        const ProgramRun install =
            RunProgram(RIDGELINE_CMAKE, {"--install", RIDGELINE_BUILD_TREE, "--prefix", Prefix().string()},
                       {dir.Path(), dir.Path(), {}, {}});
        EXPECT_EQ(install.code, 0) << install.out << install.err;
    }

    // The installed game, run from a folder that has nothing of it, its data in a fresh XDG_DATA_HOME.
    ProgramRun Play(const std::vector<std::string>& args) const {
        return RunProgram(Prefix() / "bin/ridgeline", args,
                          {Elsewhere(), dir.Path(), {"XDG_DATA_HOME=" + (dir.Path() / "xdg").string()}, {}});
    }

    std::filesystem::path Prefix() const { return dir.Path() / "prefix"; }
    std::filesystem::path Elsewhere() const { return dir.Path() / "elsewhere"; }
    std::filesystem::path InstalledContent() const { return Prefix() / "share/ridgeline/content"; }

    TempDir dir;
};

TEST_F(InstallTest, TheInstalledGamePlaysFromAnyFolderWithTheContentInstalledWithIt) {
    const ProgramRun run = Play({"--headless", "--frames", "30"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The newline closes the match, so the path must end exactly there and a longer one does not
    // pass.
    EXPECT_THAT(run.err, HasSubstr(", content " + InstalledContent().string() + "\n"));
    EXPECT_THAT(run.err, HasSubstr("The game scene is running"));
    // Play gives no --data-dir, so the data goes to the ridgeline folder under XDG_DATA_HOME.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "xdg/ridgeline/prefs.sqlite"))
        << "a first run makes its data folder without asking";
    EXPECT_TRUE(std::filesystem::is_empty(Elsewhere())) << "nothing lands in the working folder";

    const ProgramRun version = Play({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "ridgeline " RIDGELINE_VERSION "\n");
    // The comparison above would accept whatever RIDGELINE_VERSION holds; this one requires it to
    // be three numbers with dots between them.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("ridgeline [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST_F(InstallTest, WithoutItsContentTheInstalledGameSaysWhereItLookedAndTakesAnother) {
    // The content is moved rather than deleted, so the same files can be handed back through
    // --content further down.
    std::filesystem::rename(InstalledContent(), dir.Path() / "moved");
    const ProgramRun lost = Play({"--headless", "--frames", "30"});
    EXPECT_EQ(lost.code, 1);
    EXPECT_THAT(lost.err, HasSubstr("found no content folder (looked for " + InstalledContent().string() +
                                    "); give one with --content DIR"));
    // The executable came from this build tree, yet once installed it must not fall back to the
    // source tree's content.
    EXPECT_THAT(lost.err, Not(HasSubstr(RIDGELINE_CONTENT_DIR))) << "an installed game is no build tree";

    const ProgramRun given =
        Play({"--headless", "--frames", "30", "--content", (dir.Path() / "moved").string()});
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_THAT(given.err, HasSubstr(", content " + (dir.Path() / "moved").string() + "\n"));
}

// Width, height and colour type from a PNG's header chunk, which comes first; zeros when it is none.
std::array<uint32_t, 3> PngHeader(const std::string& file) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    // The size is checked first because compare throws when its start lies past the end, and byte
    // 25 is read below. The layout is 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16, height at 20, bit depth at 24 and colour type at 25, hence at least 26
    // bytes.
    if (file.size() < 26 || file.compare(0, 8, signature) != 0 || file.compare(12, 4, "IHDR") != 0) return {};
    // Most significant byte first: 00 00 01 00 builds up as 0, 0, 1, 256. Without the cast, a byte
    // above 0x7F would be negative where char is signed, and its sign bits would overwrite the
    // bytes already shifted in.
    const auto bigEndian = [&](std::size_t at) {
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<uint8_t>(file[at + i]);
        return value;
    };
    return {bigEndian(16), bigEndian(20), static_cast<uint8_t>(file[25])};
}

TEST_F(InstallTest, TheMenuEntryStartsTheInstalledGameWithItsIcon) {
    const std::string entry = ReadFile(Prefix() / "share/applications/ridgeline.desktop");
    EXPECT_THAT(entry, ::testing::StartsWith("[Desktop Entry]\n"));
    // Exec holds the full path under this test's fresh prefix, so it can only be filled in at
    // install time. The quotes keep a path with spaces in one piece.
    const std::vector<std::string> lines = {"Type=Application", "Name=Ridgeline", "Icon=ridgeline",
                                            "Terminal=false",
                                            "Exec=\"" + (Prefix() / "bin/ridgeline").string() + "\""};
    // A newline on both sides makes each entry match a whole line, so Name=Ridgeline is not
    // satisfied by the tail of a longer key. The header comes first, so every entry has a newline
    // before it.
    for (const std::string& line : lines)
        EXPECT_THAT(entry, HasSubstr("\n" + line + "\n"));
    for (const uint32_t size : {48u, 256u}) {
        SCOPED_TRACE(size);
        const std::string side = std::to_string(size);
        const std::string icon =
            ReadFile(Prefix() / "share/icons/hicolor" / (side + "x" + side) / "apps/ridgeline.png");
        constexpr uint32_t kRgba = 6;
        // The zeros PngHeader gives for a file that is no PNG can't equal these, so a bad icon
        // fails here too.
        EXPECT_EQ(PngHeader(icon), (std::array<uint32_t, 3>{size, size, kRgba}));
    }
}

} // namespace
} // namespace rl::test
