// The built `ridgeline` executable's command line: what each mistake exits with, and that a
// start that cannot go on ends with 1 (never an abort). Every run gets a fresh working folder and
// XDG_DATA_HOME, so nothing it writes can land anywhere else.

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

    // Runs ridgeline with exactly these arguments (empty ones included), standard input empty.
    ProgramRun Run(const std::vector<std::string>& args) const {
        return RunProgram(RIDGELINE_EXECUTABLE, args,
                          {WorkingFolder(), dir.Path(), {"XDG_DATA_HOME=" + (dir.Path() / "xdg").string()}});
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
        const ProgramRun run = Run({"--data-dir", Path("data").string(), "--content", c.content.string()});
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.says));
        EXPECT_EQ(Count(run.err, "[error]"), 1u) << run.err;
    }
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

    const ProgramRun game = Run({"--data-dir", data, "--content", Path("missing").string()});
    EXPECT_EQ(game.code, 1);
    EXPECT_THAT(ReadFile(Path("data/ridgeline.log")), ::testing::HasSubstr("no such content folder"));
    EXPECT_FALSE(std::filesystem::exists(Path("xdg"))) << "nothing goes to the default data folder";
}

} // namespace
} // namespace rl::test
