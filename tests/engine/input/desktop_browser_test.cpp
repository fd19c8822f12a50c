// Links for the desktop's browser: only web links pass, and an opener runs with the link as its
// one argument, without a shell and without being waited for. The opener here is a script that
// writes down what it was given.

#include "engine/input/desktop_browser.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace rl::test {
namespace {

namespace fs = std::filesystem;

// Checks the link filter by itself, then starts a real script through DesktopBrowser. UrlProblem
// returns an empty string for a link that passes and a reason for one that does not. OpenUrl does
// not wait for the opener, so the run tests poll for the file the script writes, and then call
// Reap until no child is left running.
TEST(DesktopBrowserTest, OnlyWebLinksPass) {
    // The prefix with its slash is 20 characters, so kMaxUrlLength - 20 letters land exactly on
    // the limit and one more goes over it. The explicit length 22 keeps the NUL and the x after it
    // in the string, which would otherwise end at 20.
    const struct {
        std::string url;
        bool passes;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Terms?lang=en#top", true},
        {"https://example.com/a%20b", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"http:/example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://ex\xc3\xa4mple.com", false},
        {"https://example.com/" + std::string(kMaxUrlLength - 20, 'a'), true},
        {"https://example.com/" + std::string(kMaxUrlLength - 19, 'a'), false},
    };
    for (const auto& c : cases) {
        // Cut short so that the rows at the length limit do not flood the output.
        SCOPED_TRACE(c.url.substr(0, 40));
        EXPECT_EQ(UrlProblem(c.url).empty(), c.passes) << UrlProblem(c.url);
    }
}

// Each test has its own directory, so given exists only if this test's opener ran.
class DesktopBrowserRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        opener = dir.Path() / "opener";
        // Writes to a .part file and renames it when complete, so Given, which waits for the name
        // to appear, cannot read half the text.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << given.string()
                              << ".part\"\nmv \"" << given.string() << ".part\" \"" << given.string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    // What the opener was given ("count|first argument"), once it has run; empty if it never did
    // in ten seconds.
    std::string Given() const {
        for (int i = 0; i < 1000 && !fs::exists(given); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the file never came, the stream fails to open and the text stays empty.
        std::ifstream in(given);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before given, whose initialiser calls dir.Path().
    TempDir dir;
    fs::path opener;
    fs::path given = dir.Path() / "given";
};

TEST_F(DesktopBrowserRunTest, TheLinkIsTheOpenersOneArgumentAndNoShellReadsIt) {
    DesktopBrowser browser(opener.string());
    // Without a space this passes the filter, yet a shell would expand ${IFS} to one and create
    // the file ran.
    const std::string url =
        "https://example.com/?q=$(touch${IFS}" + (dir.Path() / "ran").string() + ")&a=`id`;x";
    const OpenUrlResult result = browser.OpenUrl(url);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(Given(), "1|" + url);
    EXPECT_FALSE(fs::exists(dir.Path() / "ran"));
    // The script may still be exiting when its file appears, so Reap is polled until it counts
    // none running.
    std::size_t running = 1;
    for (int i = 0; i < 1000 && (running = browser.Reap()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(running, 0u) << "the ended opener is reaped";
}

TEST_F(DesktopBrowserRunTest, ARefusedLinkRunsNothingAndAMissingOpenerIsAnError) {
    DesktopBrowser browser(opener.string());
    const OpenUrlResult refused = browser.OpenUrl("file:///etc/passwd");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("http"), std::string::npos) << refused.error;
    EXPECT_EQ(browser.Reap(), 0u) << "nothing was started";
    EXPECT_FALSE(fs::exists(given));

    // The failure to start must come back from OpenUrl itself, with the opener's name in the
    // error.
    DesktopBrowser missing("ridgeline-no-such-opener");
    const OpenUrlResult failed = missing.OpenUrl("https://example.com");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error.find("ridgeline-no-such-opener"), std::string::npos) << failed.error;
    EXPECT_EQ(missing.Reap(), 0u);
}

} // namespace
} // namespace rl::test
