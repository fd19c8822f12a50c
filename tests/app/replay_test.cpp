// Recording a headless run of the game and playing it back: the replay ends where the recorded
// run did, every rigid body bit for bit; the recording holds the run's own frames; a recording
// made by another version of the game is played after a warning, and one that is damaged is
// refused before a frame runs.

#include "app/play.h"
#include "engine/core/type_info.h"
#include "engine/input/input_recording.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/frame/di.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

constexpr int kFrames = 150;

// What a run ends in: every rigid body's position and velocity as bits, and the vehicle type.
struct Outcome {
    std::vector<uint32_t> bodies;
    int vehicle = -1;
    int64_t frames = 0;
    float distance = 0.0f; // how far the vehicle is from the origin (the track's start)
};

LevelLoader* Loader(World& world) {
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<LevelLoader>(), found);
    return found.size() == 1 ? static_cast<LevelLoader*>(found[0]) : nullptr;
}

// The vehicle switch of track slot 0, the one the first level plays on.
CarSwitch* PlayerSlot(World& world) {
    LevelLoader* loader = Loader(world);
    if (!loader || loader->Tracks().empty() || !loader->Tracks()[0].Car) return nullptr;
    return loader->Tracks()[0].Car->GetComponent<CarSwitch>();
}

Outcome Capture(World& world) {
    Outcome outcome;
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<Rigidbody>(), found);
    for (Component* component : found) {
        const auto& body = static_cast<const Rigidbody&>(*component);
        const glm::vec3 position = body.GetGameObject().Position(), velocity = body.Velocity();
        for (int i = 0; i < 3; ++i) {
            outcome.bodies.push_back(std::bit_cast<uint32_t>(position[i]));
            outcome.bodies.push_back(std::bit_cast<uint32_t>(velocity[i]));
        }
    }
    found.clear();
    if (CarSwitch* slot = PlayerSlot(world)) {
        outcome.vehicle = slot->ActiveCarIndex();
        if (auto* body = slot->GetComponent<ICompositeRigidbody>())
            outcome.distance = glm::length(body->PrimaryPosition());
    }
    outcome.frames = world.Time().frameCount;
    return outcome;
}

class ReplayTest : public ::testing::Test {
protected:
    // In the recorded run and its replay alike: from the first frame of the game scene on, the
    // player owns a second vehicle type, so that the switch has somewhere to go; and the race
    // starts, as the start screen's tap would, once the level has placed the vehicle.
    static void OwnTwoTypes(World& world, std::optional<int64_t>& gameFrame) {
        if (!world.ActiveScene() || world.ActiveScene()->Name() != kGameScene) return;
        CarSwitch* slot = PlayerSlot(world);
        ASSERT_NE(slot, nullptr);
        if (!gameFrame) {
            gameFrame = world.Time().frameCount;
            Ref<ICarSkinStorage> storage;
            ASSERT_TRUE(Di::TryResolveGlobally(storage));
            storage->MakeOwned(&slot->Configs()[1]);
        }
        if (slot->HasCar() && !Loader(world)->IsActivated()) Loader(world)->Activate();
    }

    PlayOptions Options(const char* data) {
        PlayOptions options{folder.Path() / data, RIDGELINE_CONTENT_DIR, kFrames};
        options.afterFrames = [this](World& world) { outcomes.push_back(Capture(world)); };
        return options;
    }

    TempDir folder;
    const std::filesystem::path file = folder.Path() / "run.rec";
    std::vector<Outcome> outcomes;
};

TEST_F(ReplayTest, AReplayOfARecordedRunEndsInTheSameStateBitForBit) {
    // Recorded: drive for 90 frames of the game scene, switch the vehicle, then drive and rise.
    PlayOptions record = Options("recorded");
    record.record = file;
    ScriptedInput* input = nullptr;
    std::optional<int64_t> recordedGame;
    record.beforeFrame = [&](World& world, int frame) {
        if (frame == 0) input = &world.AddSystem(std::make_unique<ScriptedInput>());
        OwnTwoTypes(world, recordedGame);
        if (!recordedGame) return;
        const int64_t played = world.Time().frameCount - *recordedGame;
        input->Clear();
        if (played < 90) input->Hold(1.0f, 0.0f);
        if (played == 90) input->Press(InputButton::NextVehicle);
        if (played > 90) input->Hold(0.6f, 0.8f);
    };
    {
        LogCapture log;
        ASSERT_EQ(PlayHeadless(record), 0) << ::testing::PrintToString(log.Lines());
    }
    ASSERT_TRUE(recordedGame);

    PlayOptions replay = Options("replayed");
    replay.replay = file;
    replay.frames = -1;
    std::optional<int64_t> replayedGame;
    replay.beforeFrame = [&](World& world, int) { OwnTwoTypes(world, replayedGame); };
    LogCapture log;
    ASSERT_EQ(PlayHeadless(replay), 0) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("The replay of " + file.string() + " is over after " + std::to_string(kFrames) +
                             " frames: the run ends."));
    EXPECT_THAT(log.LinesAt("warning"), ::testing::Not(::testing::Contains(HasSubstr("was recorded by"))));

    ASSERT_EQ(outcomes.size(), 2u);
    const Outcome &recorded = outcomes[0], &replayed = outcomes[1];
    EXPECT_EQ(recorded.vehicle, 1) << "the recorded run switched";
    EXPECT_GT(recorded.distance, 3.0f) << "and drove";
    EXPECT_FALSE(recorded.bodies.empty());
    EXPECT_EQ(replayedGame, recordedGame) << "the game scene came in the same frame";
    EXPECT_EQ(replayed.frames, recorded.frames);
    EXPECT_EQ(replayed.vehicle, recorded.vehicle);
    EXPECT_EQ(replayed.bodies, recorded.bodies) << "every body's position and velocity, bit for bit";

    // Recording changed nothing of the run: its frames are the headless run's, 1/60 s each.
    const Recording recording = ReadRecording(file);
    ASSERT_EQ(recording.frames.size(), static_cast<std::size_t>(kFrames));
    int presses = 0;
    for (const RecordedFrame& frame : recording.frames) {
        EXPECT_EQ(frame.delta, 1.0 / 60.0);
        presses += frame.input.Button(InputButton::NextVehicle).pressed ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
}

TEST_F(ReplayTest, ARecordingOfAnotherVersionIsPlayedAfterAWarningAndADamagedOneNotAtAll) {
    {
        RecordingWriter writer(file, "ridgeline 0.0.1-elsewhere");
        for (int i = 0; i < 5; ++i)
            writer.Append({1.0 / 60.0, 0, {}});
    }
    PlayOptions replay = Options("data");
    replay.replay = file;
    replay.frames = -1;
    {
        LogCapture log;
        EXPECT_EQ(PlayHeadless(replay), 0);
        EXPECT_THAT(
            log.LinesAt("warning"),
            ::testing::Contains(HasSubstr(
                file.string() +
                " was recorded by \"ridgeline 0.0.1-elsewhere\", and this is ridgeline " RIDGELINE_VERSION)));
        EXPECT_TRUE(log.Contains("is over after 5 frames"));
    }
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].frames, 5);

    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    LogCapture log;
    EXPECT_EQ(PlayHeadless(replay), 1);
    EXPECT_THAT(log.LinesAt("error"), ::testing::ElementsAre(HasSubstr(
                                          "The replay cannot start: " + file.string() + ": frame 4 (byte ")));
    EXPECT_EQ(outcomes.size(), 1u) << "no frame ran";
}

TEST_F(ReplayTest, ARecordingThatCannotBeMadeEndsTheRunBeforeAFrame) {
    PlayOptions record = Options("data");
    record.record = folder.Path() / "missing" / "run.rec";
    LogCapture log;
    EXPECT_EQ(PlayHeadless(record), 1);
    EXPECT_THAT(log.LinesAt("error"),
                ::testing::ElementsAre(HasSubstr("The recording cannot start: " + record.record.string() +
                                                 ": cannot be written")));
    EXPECT_TRUE(outcomes.empty());
}

} // namespace
} // namespace rl::test
