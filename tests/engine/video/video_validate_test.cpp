// --validate plays every clip of a content folder through, whatever refers to it: a clip damaged
// anywhere is an error naming it, a good one passes, and files of other kinds are left alone.

#include "engine/assets/validate_content_command.h"
#include "tests/engine/video/video_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rl::test {
namespace {

TEST(VideoValidateTest, ValidateChecksEveryFrameOfEveryClip) {
    const TempContent content;
    const std::vector<uint8_t> clip =
        ReadBytes(WriteTestClip(content.Root(), "videos/good.mkv", TestClip(24)));
    // Cut near the end, past where a player would look for a while.
    WriteBytes(content.Root(), "videos/cut_late.mkv", {clip.begin(), clip.begin() + clip.size() * 9 / 10});
    content.Write("videos/not_a_clip.webm", "text");
    content.Write("videos/notes.txt", "not designer data");

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ValidateContentCommand(content.Root(), out, err), 1);
    EXPECT_EQ(out.str(), "3 files, 2 errors\n");
    EXPECT_EQ(err.str(),
              "videos/cut_late.mkv: its frames stop at 2.625 s of the 3.000 s its header gives: the file is "
              "cut short or damaged\n"
              "videos/not_a_clip.webm: expected a video file (Matroska or WebM), found one it "
              "cannot read: not a video, or damaged (Invalid data found when processing input)\n");
}

} // namespace
} // namespace rl::test
