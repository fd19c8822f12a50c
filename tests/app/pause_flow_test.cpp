// The pause as the player works it, driven by scripted input: the Pause button stops game time and,
// pressed again, quits with every model written; losing focus pauses too; and the pause shares the
// time scale with the game's other owners of it (an advert) instead of fighting them.

#include "app/pause_flow.h"
#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/model_container_codec.h"
#include "game/persistence/model_file.h"
#include "tests/game/persistence/model_container_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {
namespace {

// Made before the world and gone after it, as the input system's devices are.
struct Player {
    ScriptedInput input;
};

class PauseFlowTest : protected Player, public ModelContainerTest {
protected:
    PauseFlowTest()
        : pause(world.AddSystem(std::make_unique<PauseFlow>(input))) {}

    // One 60 Hz frame, with the Pause button pressed in it or nothing.
    void Frame(bool pressPause = false) {
        if (pressPause)
            input.Press(InputButton::Pause);
        else
            input.Clear();
        world.Step(1.0 / 60.0);
    }
    // Game time the next frames add: 0 while the game is frozen.
    double GameTimeOver(int frames) {
        const double before = world.Time().time;
        for (int i = 0; i < frames; ++i)
            Frame();
        return world.Time().time - before;
    }
    static std::string BinaryFileOf(const CarsData& cars) {
        return FindModelCodec(TypeOf<CarsData>())->encode(&cars, ModelFileEncoding::Binary, nullptr);
    }

    PauseFlow& pause;
};

const CarsData kBought{{{"moto", 3}}, {{"moto", 3}}};

TEST_F(PauseFlowTest, PauseStopsGameTimeAndASecondPressQuitsHavingWrittenTheModels) {
    LogCapture log;
    CarsDataContainer& cars = Make<BinaryModelSerializer>();
    cars.Model();
    // Only a forced write (pause of the application, quit) writes a model given this way.
    cars.SetModel(kBought);
    Frame();
    Frame(true);
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_TRUE(log.Contains("info: [Pause system] paused")) << ::testing::PrintToString(log.Lines());
    const double unscaled = world.Time().unscaledTime;
    EXPECT_EQ(GameTimeOver(5), 0.0);
    EXPECT_GT(world.Time().unscaledTime, unscaled) << "real time goes on, for the pause screen";
    EXPECT_FALSE(world.HasQuit());
    EXPECT_EQ(ReadModelFile(File()), BinaryFileOf({})) << "pausing is no write";

    Frame(true);
    EXPECT_TRUE(world.HasQuit()) << "at the end of the frame of the second press";
    EXPECT_EQ(world.ExitCode(), 0);
    EXPECT_EQ(ReadModelFile(File()), BinaryFileOf(kBought));
}

TEST_F(PauseFlowTest, OnlyAPressOfPauseInTheFramePauses) {
    struct Case {
        const char* name;
        std::function<void(InputState&)> make;
    };
    const auto button = [](InputState& state, InputButton b) -> ButtonState& {
        return state.buttons[static_cast<std::size_t>(b)];
    };
    const Case cases[] = {
        {"nothing", [](InputState&) {}},
        {"Pause held down from an earlier frame",
         [&](InputState& s) { button(s, InputButton::Pause).held = true; }},
        {"Pause let go", [&](InputState& s) { button(s, InputButton::Pause).released = true; }},
        {"another button pressed",
         [&](InputState& s) {
             button(s, InputButton::NextVehicle) = {true, true, false};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState state;
        c.make(state);
        for (int frame = 0; frame < 3; ++frame) {
            input.Set(state);
            world.Step(1.0 / 60.0);
        }
        EXPECT_FALSE(pause.IsPaused());
        EXPECT_GT(GameTimeOver(1), 0.0);
    }
}

TEST_F(PauseFlowTest, ThePauseNeitherEndsNorOutlastsAnotherFreeze) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> steps; // the game is frozen after each
    };
    const auto advert = [this](bool on) {
        return [this, on] {
            if (on)
                world.TimeScales().Request("advert", 0.0);
            else
                world.TimeScales().Remove("advert");
        };
    };
    const auto pausePressed = [this] { Frame(true); };
    const auto resumed = [this] { pause.Resume(world); };
    const Case cases[] = {
        {"the player pauses during an advert and resumes before it ends",
         {advert(true), pausePressed, resumed}},
        {"an advert starts and ends while the game is paused", {pausePressed, advert(true), advert(false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i]();
            EXPECT_EQ(GameTimeOver(2), 0.0) << "after step " << i;
        }
        // Whichever is left ends now.
        advert(false)();
        pause.Resume(world);
        EXPECT_GT(GameTimeOver(1), 0.0);
        EXPECT_FALSE(world.HasQuit());
    }
}

TEST_F(PauseFlowTest, LosingFocusPausesAndComingBackLeavesThePauseForThePlayer) {
    LogCapture log;
    Frame();
    world.SetPaused(true);
    world.SetPaused(false);
    world.SetPaused(true);
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_EQ(GameTimeOver(3), 0.0);
    world.SetPaused(false);
    EXPECT_EQ(GameTimeOver(3), 0.0) << "back in the window, still paused";
    EXPECT_THAT(log.LinesAt("info"), ::testing::ElementsAre("info: [Pause system] paused\n"))
        << "once, however often the window came and went";
    Frame(true);
    EXPECT_TRUE(world.HasQuit()) << "a pause from focus is left by Pause like any other";
}

} // namespace
} // namespace rl::test
