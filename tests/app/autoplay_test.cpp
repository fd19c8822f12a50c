// --autoplay: how the bot reads the track ahead; that it takes the test track's stretches each
// with the type made for it; the table and the exit code of the built executable on a level it
// wins and one it cannot; and that a recording of its run replays to the same table.

#include "app/autoplay.h"
#include "app/autoplay_policy.h"
#include "app/play.h"
#include "engine/core/type_info.h"
#include "engine/scene/world.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// A profile every 0.25 m over 20 m: the ground at each distance, the room above it.
std::vector<TrackSample> Profile(const std::function<float(float)>& ground,
                                 const std::function<float(float)>& roof = {}) {
    // Samples sit at multiples of 0.25, which a float holds exactly, so a case's edge at 10.0
    // falls on sample 40 with no rounding. Both ends are included: i = 0 to 80 gives 81 samples,
    // from 0 to 20 m.
    std::vector<TrackSample> profile;
    for (int i = 0; i <= 80; ++i) {
        const float along = 0.25f * static_cast<float>(i);
        TrackSample sample;
        sample.along = along;
        sample.ground = ground(along);
        // A case marks a hole by returning minus infinity as its ground. A pit with a floor
        // returns a finite depth instead and is not flagged.
        sample.hole = std::isinf(sample.ground);
        // With no roof function the room above is unlimited. Clearance is measured from the
        // ground, so a roof at 1.1 over ground at 0 leaves 1.1, and over a hole it comes out
        // infinite.
        const float above = roof ? roof(along) : std::numeric_limits<float>::infinity();
        sample.clearance = above - sample.ground;
        profile.push_back(sample);
    }
    return profile;
}

// Half-open, so bumps end cleanly: Between(a, 5.0, 5.5, 0.55) raises the samples at 5.0 and 5.25,
// and the one at 5.5 is flat again. A `to` past 20, such as 30, makes ground that never comes down
// within the profile.
float Between(float along, float from, float to, float height) {
    return along >= from && along < to ? height : 0.0f;
}

TEST(AutoplayPolicyTest, ReadsTheNearestStretchAheadFromTheGroundAndTheRoom) {
    constexpr float kHole = -std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<TrackSample> profile;
        Stretch stretch;
        float start, end;
    };
    // Flat up to `from`, then rising `slope` metres per metre. 0.36 is the tangent of about 20
    // degrees, and 0.1 that of about 6.
    const auto ramp = [](float a, float from, float slope) { return a < from ? 0.0f : (a - from) * slope; };
    // Expected bounds follow from the samples, not from the formulas. The ridges need a > 3.0, so
    // the first raised sample is 3.25; the last raised one is 10.75 and the ground is flat at
    // 11.0. The hump leaves the ground at about 4.67, but its start is expected at 5.25, where it
    // has already risen about 0.2 m. The 20-degree climb has no far side, so its end is the end of
    // the profile.
    const Case cases[] = {
        {"flat road", Profile([](float) { return 0.0f; }), Stretch::Road, 0, 0},
        {"a step 0.65 m up", Profile([](float a) { return Between(a, 6.0f, 30.0f, 0.65f); }), Stretch::Step,
         6.0f, 6.5f},
        {"ridges 0.3 m high",
         Profile([](float a) { return std::fmod(a, 1.5f) < 0.5f && a > 3.0f && a < 12.0f ? 0.3f : 0.0f; }),
         Stretch::Ridges, 3.25f, 11.0f},
        {"one low bump is a ridge", Profile([](float a) { return Between(a, 4.0f, 4.5f, 0.3f); }),
         Stretch::Ridges, 4.0f, 4.5f},
        {"a log 0.55 m high", Profile([](float a) { return Between(a, 5.0f, 5.5f, 0.55f); }), Stretch::Log,
         5.0f, 5.5f},
        {"a hump at 20 degrees",
         Profile([&](float a) { return std::max(0.0f, 1.2f - std::fabs(a - 8.0f) * 0.36f); }), Stretch::Crest,
         5.25f, 11.0f},
        {"a climb at 20 degrees", Profile([&](float a) { return ramp(a, 4.0f, 0.36f); }), Stretch::Incline,
         4.5f, 20.0f},
        {"a gentle climb is road", Profile([&](float a) { return ramp(a, 4.0f, 0.1f); }), Stretch::Road, 0,
         0},
        {"a roof 1.1 m up",
         Profile([](float) { return 0.0f; }, [](float a) { return a > 5.0f && a < 9.0f ? 1.1f : 1e9f; }),
         Stretch::Ceiling, 5.25f, 8.75f},
        {"a roof high enough is road", Profile([](float) { return 0.0f; }, [](float) { return 3.0f; }),
         Stretch::Road, 0, 0},
        {"a hole 1.5 m wide", Profile([&](float a) { return a >= 10.0f && a < 11.5f ? kHole : 0.0f; }),
         Stretch::Gap, 10.0f, 11.5f},
        {"a pit with a floor", Profile([](float a) { return a >= 10.0f && a < 11.5f ? -6.0f : 0.0f; }),
         Stretch::Gap, 10.0f, 11.5f},
        {"a drop with no road beyond", Profile([](float a) { return a >= 10.0f ? -6.0f : 0.0f; }),
         Stretch::Road, 0, 0},
        {"the nearest of two",
         Profile([](float a) { return Between(a, 3.0f, 3.5f, 0.55f) + Between(a, 8.0f, 30.0f, 0.65f); }),
         Stretch::Log, 3.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StretchAhead ahead = ReadStretch(c.profile);
        // Comparing names rather than enum values makes a failure print which stretch was read.
        // The std::string on one side makes it a comparison of text.
        EXPECT_EQ(StretchName(ahead.stretch), std::string(StretchName(c.stretch)));
        // Road cases carry 0, 0 only as filler; their bounds are not checked.
        if (c.stretch == Stretch::Road) continue;
        // The tolerance is a little over one sample: a bound read 0.25 m off passes, one 0.5 m off
        // fails.
        EXPECT_NEAR(ahead.start, c.start, 0.3f);
        EXPECT_NEAR(ahead.end, c.end, 0.3f);
    }
}

// Finds the first track's vehicle slot, or null while there is none to look at: another scene is
// active, there isn't exactly one loader, the track has no car object yet, or its slot is empty.
// Callers ask again each frame instead of keeping the pointer.
CarSwitch* PlayerSlot(World& world) {
    if (!world.ActiveScene() || world.ActiveScene()->Name() != kGameScene) return nullptr;
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<LevelLoader>(), found);
    if (found.size() != 1) return nullptr;
    // The search was for LevelLoader's own type, which is what allows the static_cast.
    const auto& loader = static_cast<const LevelLoader&>(*found[0]);
    if (loader.Tracks().empty() || !loader.Tracks()[0].Car) return nullptr;
    auto* slot = loader.Tracks()[0].Car->GetComponent<CarSwitch>();
    return slot && slot->HasCar() ? slot : nullptr;
}

TEST(AutoplayPolicyTest, TheBotTakesEachStretchOfTheTestTrackWithItsType) {
    // The test track is the only level, with a minute to reach its finish.
    TempContent content;
    // The edits below are made to a copy, so the content folder that other tests read stays as it
    // is.
    content.CopyFrom(RIDGELINE_CONTENT_DIR);
    content.Write("assets/level_sequence.json",
                  R"({"asset": "LevelSequence", "fields": )"
                  R"({"_levelTemplates": ["templates/tracks/test_track.json"]}})");
    content.Replace("templates/tracks/test_track.json", "\"_tracksCount\": 1",
                    "\"_tracksCount\": 1, \"_timeLimit\": 60");
    // A player on the first level owns the truck alone: here every type is earned from the start.
    const std::pair<const char*, const char*> earned[] = {
        {"big_wheels", "1"}, {"bender", "4"}, {"motorcycle", "6"}};
    // The closing brace in the search text pins the whole number: without it, "1" would also match
    // the start of 10. The levels in `earned` repeat what the vehicle files hold, so a change
    // there has to be made here too.
    for (const auto& [car, level] : earned)
        content.Replace(std::string("assets/vehicles/") + car + ".json",
                        std::string("\"UnlockingLevelIndex\": ") + level + "}",
                        "\"UnlockingLevelIndex\": -1}");
    TempDir data;
    // Where each stretch is behind the vehicle's pivot, and the type that gets it there.
    struct End {
        // For failure messages only; the checks go by `z`.
        const char* stretch;
        float z;
        const char* carId;
        // Empty until the vehicle gets past `z`, then the id of the type it had in that frame.
        std::optional<std::string> came{};
        // The vehicle's height in that same frame; meaningless while `came` is empty.
        float height = 0.0f;
    };
    End ends[] = {
        {"the step", 54.0f, "monster_truck"},  {"the ridges", 84.0f, "big_wheels"},
        {"the ceiling", 120.0f, "big_wheels"}, {"the crest", 168.0f, "bender"},
        {"the gap", 194.0f, "bender"},         {"the log", 218.0f, "motorcycle"},
    };
    PlayOptions options{data.Path(), content.Root(), -1};
    // Only watches the run. It captures `ends` by reference, so the array has to outlive the
    // PlayAutoplay call.
    options.beforeFrame = [&](World& world, int) {
        CarSwitch* slot = PlayerSlot(world);
        if (!slot) return;
        const glm::vec3 at = slot->GetComponent<ICompositeRigidbody>()->PrimaryPosition();
        // The first frame past a mark is the one that counts: at z = 54.1 the step is filled in
        // and the ridges wait for 84. Once `came` is set, a later switch of type cannot overwrite
        // it.
        for (End& end : ends)
            if (!end.came && at.z > end.z) {
                end.came = slot->GetCarConfig().CarId();
                end.height = at.y;
            }
    };
    std::ostringstream table;
    // Set up before the run, so that its lines are there to print if a stretch is never passed.
    LogCapture log;
    EXPECT_EQ(PlayAutoplay(options, true, {0, 0}, table), 0) << table.str();
    for (const End& end : ends) {
        SCOPED_TRACE(end.stretch);
        // An ASSERT, because the next line dereferences `came`. The log is printed with it to show
        // how far the bot got.
        ASSERT_TRUE(end.came) << "never got past it\n" << ::testing::PrintToString(log.LinesAt("info"));
        EXPECT_EQ(*end.came, end.carId);
        // Distance alone would not prove a crossing, since a vehicle falling into the gap can
        // still drift past the mark.
        EXPECT_GT(end.height, -0.5f) << "on the road, not in the gap";
    }
    EXPECT_THAT(table.str(), HasSubstr("1      won"));
}

// A copy of the game's content whose sequence is a level the bot cannot win (a wall across the
// road), with a short time limit, and one it wins (a flat road to the finish).
class AutoplayRunTest : public ::testing::Test {
protected:
    AutoplayRunTest() {
        content.CopyFrom(RIDGELINE_CONTENT_DIR);
        content.Write("templates/levels/flat.json", Level("Flat", 30, ""));
        // The wall is as wide as the road (12 m) and stands at z = 12, between the start at 0 and
        // the finish at 20, so there is no way round it. The obstacle's text ends in a comma
        // because Level() splices it in front of another child.
        content.Write(
            "templates/levels/walled.json",
            Level(
                "Walled", 5,
                R"({"name": "Wall", "position": [0, 4, 12], "components": [{"type": "BoxCollider", "fields": {"_size": [12, 8, 1], "_layer": "Ground"}}]},)"));
        // The order matters to the tests below: level 1 is the walled one and level 2 the flat
        // one.
        content.Write("assets/level_sequence.json",
                      R"({"asset": "LevelSequence", "fields": {"_levelTemplates": )"
                      R"(["templates/levels/walled.json", "templates/levels/flat.json"]}})");
        std::filesystem::create_directories(dir.Path() / "working");
    }

    // `obstacle` is either empty or complete JSON objects with a comma after the last; otherwise
    // the list of children would not parse. The road box is 1 m thick and centred at y = -0.5,
    // which puts its surface at y = 0, level with the start.
    static std::string Level(const std::string& name, int timeLimit, const std::string& obstacle) {
        return R"({"template": {"name": ")" + name +
               R"(", "components": [{"type": "LevelTrack", "fields": {"_playerOrigin": {"ref": "start"}, )"
               R"("_tracksCount": 1, "_timeLimit": )" +
               std::to_string(timeLimit) + R"(}}], "children": [
                   {"name": "Road", "position": [0, -0.5, 25], "components": [{"type": "BoxCollider", "fields": {"_size": [12, 1, 60], "_layer": "Ground"}}]},
                   {"name": "Start", "id": "start", "position": [0, 0, 0]}, )" +
               obstacle + R"(
                   {"template": "templates/zones/finish_line.json", "position": [0, 0, 20]}]}})";
    }

    // Puts the options common to these tests in front of the test's own. `args` is taken by value,
    // so the insertion changes only this copy.
    ProgramRun Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--headless", "--autoplay", "--content", content.Root().string()});
        // XDG_DATA_HOME is pointed into the temporary folder, so a run that did use the player's
        // data folder would leave its trace there, where a test can look for it.
        const ProgramSetting setting{
            dir.Path() / "working", dir.Path(), {"XDG_DATA_HOME=" + Xdg().string()}, {}};
        return RunProgram(RIDGELINE_EXECUTABLE, args, setting);
    }

    // The fixture never creates this folder, so if it exists, the program made it.
    std::filesystem::path Xdg() const { return dir.Path() / "xdg"; }

    TempContent content;
    TempDir dir;
};

TEST_F(AutoplayRunTest, PrintsALinePerLevelAndExits0OnlyWhenEveryLevelWasWon) {
    struct Case {
        const char* levels;
        int code;
        std::vector<std::string> rows; // each row's first columns
    };
    // One lost level is enough for exit code 1, even with a win after it, as "all" shows. "1-1" is
    // a range of a single level.
    const Case cases[] = {
        {"all", 1, {"1      timeout", "2      won  "}},
        {"2", 0, {"2      won  "}},
        {"1-1", 1, {"1      timeout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        const ProgramRun run = Run({"--levels", c.levels});
        EXPECT_EQ(run.code, c.code) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        // The header is read first, so that the loop below starts at the first level's row.
        std::getline(lines, line);
        EXPECT_EQ(line, "level  result       time  switches  flips   money");
        for (const std::string& row : c.rows) {
            ASSERT_TRUE(std::getline(lines, line)) << run.out;
            EXPECT_THAT(line, ::testing::StartsWith(row));
            // The time column: seconds of game time; the walled level runs to its limit.
            EXPECT_THAT(line, ::testing::MatchesRegex(".* [0-9]+\\.[0-9][0-9]s +[0-9]+ +[0-9]+ +[0-9]+"));
            // Matches 5.00 to 5.09 seconds, which leaves room for the run to end slightly past the
            // limit. The leading space keeps 15.0 from matching.
            if (row.find("timeout") != std::string::npos) {
                EXPECT_THAT(line, HasSubstr(" 5.0"));
            }
        }
        EXPECT_FALSE(std::getline(lines, line)) << "no more rows: " << line;
        EXPECT_FALSE(std::filesystem::exists(Xdg())) << "a fresh data folder, not the player's";
    }
}

TEST_F(AutoplayRunTest, ALevelBeyondTheSequenceExits2AndAGivenDataFolderKeepsTheRun) {
    // Exit code 2 sets a request that cannot be run apart from a run with a lost level, which
    // gives 1.
    const ProgramRun beyond = Run({"--levels", "3"});
    EXPECT_EQ(beyond.code, 2);
    EXPECT_THAT(beyond.err, HasSubstr("there is no level 3; the sequence has 2"));

    const std::filesystem::path data = dir.Path() / "data";
    const ProgramRun kept = Run({"--levels", "2", "--data-dir", data.string()});
    EXPECT_EQ(kept.code, 0) << kept.err;
    std::ifstream logFile(data / "ridgeline.log");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A log that could not be opened reads as an empty string, and the check below
    // then fails.
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_THAT(logged, HasSubstr("Autoplay: level 2 won"));
}

TEST_F(AutoplayRunTest, AfterEachWinTheBotGoesOnToTheNextLevelWhileTypesAreEarnedOnTheWay) {
    // Three won levels in a row, the big wheels earned by passing the first: the victory banner,
    // the pass, the claim at the next start and the bot's own move all meet at each reload.
    content.Write(
        "assets/level_sequence.json",
        R"({"asset": "LevelSequence", "fields": {"_levelTemplates": )"
        R"(["templates/levels/flat.json", "templates/levels/flat.json", "templates/levels/flat.json"]}})");
    // The index counts from 0 while the log counts levels from 1, so index 0 is what the log line
    // checked at the end calls level 1.
    content.Replace("assets/vehicles/big_wheels.json", "\"UnlockingLevelIndex\": 1}",
                    "\"UnlockingLevelIndex\": 0}");
    const std::filesystem::path data = dir.Path() / "data";
    // A bound on the frames, so that a run that stalls ends, short of its last level.
    const ProgramRun run = Run({"--levels", "all", "--data-dir", data.string(), "--frames", "20000"});
    // Code 0 needs all three levels won, so a run cut short by the frame bound is meant to fail
    // here.
    EXPECT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    for (const char* row : {"1      won  ", "2      won  ", "3      won  "}) {
        ASSERT_TRUE(std::getline(lines, line)) << run.out << run.err;
        EXPECT_THAT(line, ::testing::StartsWith(row));
    }
    std::ifstream logFile(data / "ridgeline.log");
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_THAT(logged, HasSubstr("\"big_wheels\" skin 0 is earned by passing level 1"));
}

TEST_F(AutoplayRunTest, ARecordedRunReplaysToTheSameTable) {
    const std::string file = (dir.Path() / "run.rec").string();
    const ProgramRun recorded = Run({"--record", file});
    // No --levels is given, and the walled level's timeout makes the code 1. That is the expected
    // result here, not a failure to record.
    EXPECT_EQ(recorded.code, 1) << recorded.err;
    // Guards the comparison below, which two empty outputs would also pass. Only the flat second
    // level can be won, so this also shows that the recording goes on past the first.
    ASSERT_THAT(recorded.out, HasSubstr("won"));
    const ProgramRun replayed = Run({"--replay", file});
    EXPECT_EQ(replayed.code, 1) << replayed.err;
    // The whole text is compared, so times, switches, flips and money must match to the last
    // printed digit, not just the results.
    EXPECT_EQ(replayed.out, recorded.out);
}

} // namespace
} // namespace rl::test
