// The built `ridgeline` executable's command line: what each mistake exits with, and that a
// start that cannot go on ends with 1 (never an abort). Every run gets a fresh working folder and
// XDG_DATA_HOME, so nothing it writes can land anywhere else.

#include "engine/assets/import/image_import.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace rl::test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() { std::filesystem::create_directories(WorkingFolder()); }

    // Runs ridgeline with exactly these arguments (empty ones included), standard input empty;
    // without a display to open a window on when `display` is false.
    ProgramRun Run(const std::vector<std::string>& args, bool display = true) const {
        return FinishProgram(Start(args, display ? std::nullopt : std::optional<std::string>("")));
    }

    // Starts ridgeline as Run does; `display` replaces DISPLAY (empty: none).
    StartedProgram Start(const std::vector<std::string>& args,
                         const std::optional<std::string>& display) const {
        ProgramSetting setting{
            WorkingFolder(), dir.Path(), {"XDG_DATA_HOME=" + (dir.Path() / "xdg").string()}, {}};
        if (display) setting.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        if (display && !display->empty()) setting.environment.push_back("DISPLAY=" + *display);
        return StartProgram(RIDGELINE_EXECUTABLE, args, setting);
    }

    std::filesystem::path WorkingFolder() const { return dir.Path() / "working"; }
    std::filesystem::path Path(const char* name) const { return dir.Path() / name; }

    TempDir dir;
};

TEST_F(CommandLineTest, EveryMistakeInTheUsageExits2AndDoesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says; // on standard error
    };
    const Case cases[] = {
        {"unknown option", {"--speed", "3"}, "--speed"},
        {"missing value", {"--data-dir"}, "--data-dir"},
        {"empty --validate", {"--validate", ""}, "--validate"},
        {"empty --data-dir", {"--data-dir", ""}, "--data-dir"},
        {"empty --content", {"--content", ""}, "--content"},
        {"empty --data-dir before a command", {"--data-dir", "", "kv", "list"}, "--data-dir"},
        {"empty model FILE", {"model", "dump", "--type", "CarsData", "--encoding", "binary", ""}, "file"},
        {"bad --frames", {"--frames", "many"}, "--frames"},
        {"negative --frames", {"--frames", "-1"}, "--frames"},
        {"unknown subcommand", {"fly"}, "fly"},
        {"kv with no verb", {"kv"}, "subcommand"},
        {"kv get with no key", {"kv", "get"}, "key"},
        {"model with no verb", {"model"}, "subcommand"},
        {"a screenshot without a window",
         {"--headless", "--screenshot", "a.png", "--frames", "3"},
         "--headless"},
        {"a screenshot of no frames given", {"--screenshot", "a.png"}, "--frames"},
        {"an empty screenshot file", {"--screenshot", "", "--frames", "3"}, "--screenshot"},
        {"OpenGL ES without a window", {"--headless", "--gles"}, "--headless"},
        {"a recording and a replay at once",
         {"--headless", "--record", "a.rec", "--replay", "b.rec"},
         "--replay"},
        {"an empty recording file", {"--headless", "--record", ""}, "--record"},
        {"an empty replay file", {"--headless", "--replay", ""}, "--replay"},
        {"levels without the bot", {"--headless", "--levels", "2"}, "--levels"},
        {"levels backwards", {"--headless", "--autoplay", "--levels", "3-2"}, "--levels"},
        {"level 0", {"--headless", "--autoplay", "--levels", "0"}, "--levels"},
        {"levels that are no numbers", {"--headless", "--autoplay", "--levels", "first"}, "--levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.says));
        EXPECT_TRUE(std::filesystem::is_empty(WorkingFolder())) << "a usage error writes nothing";
        EXPECT_FALSE(std::filesystem::exists(Path("xdg"))) << "nor plays in the default data folder";
    }
}

TEST_F(CommandLineTest, HelpExits0) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"kv", "--help"}}) {
        SCOPED_TRACE(args.front());
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_THAT(run.out, ::testing::HasSubstr("Usage"));
    }
}

TEST_F(CommandLineTest, AStartThatCannotLoadItsContentExits1WithOneErrorLine) {
    std::filesystem::create_directories(Path("broken/scenes"));
    std::ofstream(Path("broken/scenes/startup.json")) << "{ not json";
    struct Case {
        const char* name;
        std::filesystem::path content;
        const char* says;
    };
    const Case cases[] = {
        {"no content folder", Path("missing"), "no such content folder"},
        {"malformed start-up scene", Path("broken"),
         "The game cannot start: scenes/startup.json: unreadable JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run =
            Run({"--headless", "--data-dir", Path("data").string(), "--content", c.content.string()});
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.says));
        EXPECT_EQ(Count(run.err, "[error]"), 1u) << run.err;
    }
}

TEST_F(CommandLineTest, WithoutADisplayTheGameSaysToRunHeadless) {
    const ProgramRun run = Run({"--data-dir", Path("data").string(), "--frames", "3"}, false);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_THAT(run.err, ::testing::HasSubstr("cannot open: no display"));
    EXPECT_THAT(run.err, ::testing::HasSubstr("Run with --headless"));
    EXPECT_EQ(Count(run.err, "[error]"), 1u) << run.err;
}

// The game scene in the window, saved as a picture, with either kind of OpenGL: the window's size,
// the sky at the top, the road below the middle (the default camera looks down the track).
TEST_F(CommandLineTest, AScreenshotIsTheGameSceneAfterItsFrames) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
    for (const char* context : {"--frames", "--gles"}) {
        SCOPED_TRACE(context);
        const std::filesystem::path picture = Path("shot.png");
        std::vector<std::string> args{
            "--data-dir", Path("data").string(), "--screenshot", picture.string(), "--frames", "20"};
        if (std::string_view(context) == "--gles") args.push_back("--gles");
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr("The game scene is running"));
        std::ifstream file(picture, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        const ImageData image = DecodeImage(bytes);
        ASSERT_EQ(image.width, 1280);
        ASSERT_EQ(image.height, 720);
        const std::array<uint8_t, 4> sky = image.PixelAt(640, 4), road = image.PixelAt(640, 650);
        EXPECT_GT(sky[2], sky[0] + 20) << "blue above";
        EXPECT_LT(std::abs(int(road[0]) - int(road[2])), 24) << "grey road below";
        EXPECT_LT(road[1], 160);
        // The first vehicle's red body stands on the road ahead of the camera, whether the renderer
        // draws from the follow camera or from its default view behind the start: both frame it in
        // the middle of the picture's lower half.
        int red = 0, redAbove = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 448; x < 832; ++x) {
                const std::array<uint8_t, 4> p = image.PixelAt(x, y);
                if (p[0] > 110 && p[0] > p[1] + 70 && p[0] > p[2] + 70) ++(y >= 300 ? red : redAbove);
            }
        EXPECT_GT(red, 1500) << "the vehicle near the centre, towards the bottom";
        EXPECT_EQ(redAbove, 0);
        std::filesystem::remove(picture);
    }
}

// The start-up's loading screen in the window, a few frames in, before the game scene: the bar's
// fill from its left end (canvas units are the picture's pixels at 1280 x 720), its dark
// background at the right end, and the white status line under it.
TEST_F(CommandLineTest, AScreenshotDuringTheStartShowsTheLoadingBarAndItsStatus) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
    const std::filesystem::path picture = Path("loading.png");
    const ProgramRun run =
        Run({"--data-dir", Path("data").string(), "--screenshot", picture.string(), "--frames", "3"});
    EXPECT_EQ(run.code, 1) << "the game scene is not reached in 3 frames\n" << run.err;
    ASSERT_THAT(run.err, ::testing::HasSubstr("Saved frame 3"));
    EXPECT_THAT(run.err, ::testing::Not(::testing::HasSubstr("The game scene is running")));
    std::ifstream file(picture, std::ios::binary);
    const ImageData image = DecodeImage(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    const std::array<uint8_t, 4> fill = image.PixelAt(244, 610), rest = image.PixelAt(1036, 610);
    EXPECT_NEAR(fill[0], 0xF2, 8) << "the fill's orange";
    EXPECT_NEAR(fill[1], 0xA3, 8);
    EXPECT_NEAR(fill[2], 0x3A, 8);
    EXPECT_LT(rest[0], 110) << "the bar not yet full";
    int white = 0;
    for (int y = 645; y < 676; ++y)
        for (int x = 440; x < 840; ++x) {
            const std::array<uint8_t, 4> p = image.PixelAt(x, y);
            white += p[0] > 245 && p[1] > 245 && p[2] > 245 ? 1 : 0;
        }
    EXPECT_GT(white, 200) << "the status line's letters";
}

// A display of its own for a test: an Xvfb server stopped when the test says or at the end; none
// when the machine has no Xvfb. Its number is drawn at random from far above the ones people and
// xvfb-run use, and taken only when no server answers to it: neither on its socket file nor on the
// socket name Linux keeps for it, which other file systems on the machine (a container's) share.
class OwnDisplay {
public:
    OwnDisplay() {
        std::mt19937 random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
        for (int attempt = 0; attempt < 20 && _name.empty(); ++attempt) {
            const int number = 1000 + static_cast<int>(random() % 30000);
            if (Answers(number, true) || Answers(number, false)) continue;
            if (Start(number)) _name = ":" + std::to_string(number);
        }
    }
    ~OwnDisplay() { Stop(); }

    // ":<number>", or empty when there is none.
    const std::string& Name() const { return _name; }
    void Stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    // Runs Xvfb on the display and waits until it takes connections; false when it does not start.
    bool Start(int number) {
        std::vector<std::string> argText{
            "Xvfb", ":" + std::to_string(number), "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : argText)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) return false;
        for (int waited = 0; waited < 200; ++waited) {
            if (Answers(number, false)) return true;
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) break; // it gave up: the display was taken
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Stop();
        return false;
    }

    // Whether a server answers on the display's socket file, or on its abstract socket name.
    static bool Answers(int number, bool abstract) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path + (abstract ? 1 : 0), sizeof address.sun_path - 2);
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        close(fd);
        return connected;
    }

    pid_t _pid = -1;
    std::string _name;
};

// The X server stops under the running game (it crashed, or was stopped): the window and its
// context are gone, and the game says so in one line and ends with 1, rather than Xlib's own words.
TEST_F(CommandLineTest, WhenTheDisplayGoesTheGameSaysSoAndStops) {
    OwnDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no Xvfb to run a display of the test's own";
    const StartedProgram game =
        Start({"--data-dir", Path("data").string(), "--frames", "1000000"}, display.Name());
    // Up to two minutes: a sanitizer build on a loaded machine takes its time to reach the scene.
    for (int waited = 0;
         waited < 1200 && ReadFile(game.err).find("The game scene is running") == std::string::npos; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    display.Stop();
    const ProgramRun run = FinishProgram(game);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_THAT(run.err, ::testing::HasSubstr("The game scene is running")) << "it was playing";
    EXPECT_THAT(run.err, ::testing::HasSubstr("The display has gone"));
    EXPECT_EQ(Count(run.err, "[error]"), 1u) << run.err;
    EXPECT_THAT(ReadFile(Path("data/ridgeline.log")), ::testing::HasSubstr("The display has gone"))
        << "in the log a player sends too";
}

// The log file is the game's: the tools look at their files without making a data folder, and
// one that writes there still writes no log.
TEST_F(CommandLineTest, OnlyTheGameWritesALogFileAndTheToolsMakeNoDataFolder) {
    const std::string data = Path("data").string();
    std::ofstream(Path("cars.save")) << "not a model";
    const std::vector<std::string> looks[] = {
        {"--data-dir", data, "kv", "list"},
        {"--data-dir", data, "kv", "get", "NextLevelIndex"},
        {"--data-dir", data, "model", "dump", "--type", "CarsData", "--encoding", "binary",
         Path("cars.save")},
        {"--data-dir", data, "--validate", RIDGELINE_CONTENT_DIR},
    };
    for (const std::vector<std::string>& args : looks) {
        SCOPED_TRACE(args[2] + " " + args[3]);
        Run(args);
        EXPECT_FALSE(std::filesystem::exists(Path("data")));
    }
    EXPECT_EQ(Run({"--data-dir", data, "kv", "set", "NextLevelIndex", "2"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("data/prefs.sqlite")));
    EXPECT_FALSE(std::filesystem::exists(Path("data/ridgeline.log")));

    const ProgramRun game = Run({"--headless", "--data-dir", data, "--content", Path("missing").string()});
    EXPECT_EQ(game.code, 1);
    EXPECT_THAT(ReadFile(Path("data/ridgeline.log")), ::testing::HasSubstr("no such content folder"));
    EXPECT_FALSE(std::filesystem::exists(Path("xdg"))) << "nothing goes to the default data folder";
}

} // namespace
} // namespace rl::test
