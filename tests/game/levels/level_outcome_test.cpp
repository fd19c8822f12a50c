// How an attempt is decided, on the loader's game scene of three slots playing a two-slot level of
// the test's own: each track has a finish line 100 m ahead, a lose trigger at 30 m, one with a
// delay of 1.5 s at 50 m, a checkpoint at 60 m, an armed-later lose trigger that catches whoever
// stands in it at 70 m, and a solid hazard at 90 m. Vehicles (a chassis and a wheel 1 m ahead, two bodies
// tagged "Car" with colliders tagged so too) are put where the test says; what is recorded is the loader's
// finishes, the player's finish and victory events and the lost notification, in the order they come.

#include "engine/assets/content.h"
#include "engine/assets/project_settings.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/economy/session_currency_storage.h"
#include "game/frame/game_events.h"
#include "game/frame/global_event.h"
#include "game/levels/finish_block.h"
#include "game/levels/global_level_result_event_trigger.h"
#include "game/levels/level_finish_trigger.h"
#include "game/levels/lose_zone_base.h"
#include "game/levels/on_lost_ignore_collision_between_layers.h"
#include "game/levels/revival_offer.h"
#include "tests/game/levels/level_loader_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr const char* kTaggedBody = R"({"template": {"name": "Car", "components": [
    {"type": "CachedEntity"},
    {"type": "CompositeRigidbody", "fields": {"_rigidbodies": [{"ref": "chassis"}, {"ref": "wheel"}],
                                              "_primaryPivot": {"ref": "pivot"}}},
    {"type": "SwitchTest.FakeWheels", "id": "wheels"},
    {"type": "CarActivator", "fields": {"_wheels": {"ref": "wheels"}}}],
  "children": [
    {"name": "Chassis", "components": [
        {"type": "Rigidbody", "id": "chassis", "fields": {"_mass": 1, "_useGravity": false, "_tag": "Car"}},
        {"type": "BoxCollider", "fields": {"_tag": "Car", "_layer": "Vehicle"}}]},
    {"name": "Wheel", "position": [0, 0, 1], "components": [
        {"type": "Rigidbody", "id": "wheel", "fields": {"_mass": 1, "_useGravity": false, "_tag": "Car"}},
        {"type": "SphereCollider", "fields": {"_tag": "Car", "_layer": "Vehicle"}}]},
    {"name": "Pivot", "id": "pivot"}]}})";

// Trigger boxes across the track (8 m wide, 2 m deep) at `z`, with `components`.
std::string Across(const std::string& name, int z, const std::string& components, bool trigger = true) {
    return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "fields": {"_size": [8, 4, 2], "_isTrigger": )" +
           (trigger ? "true" : "false") + "}}, " + components + "]}";
}

const std::string kRaceLevel =
    R"({"template": {"name": "Race", "components": [{"type": "Resolver"},
    {"type": "LevelTrack", "fields": {"_playerOrigin": {"ref": "start"}, "_tracksCount": 2,
        "_checkpointsOrigin": {"ref": "checkpoints"}}}],
  "children": [{"name": "Start", "id": "start", "position": [0, 0, 5]},
    {"name": "Checkpoints", "id": "checkpoints", "children": [)" +
    Across("Checkpoint", 60, R"({"type": "CheckpointTrigger"})") + "]}, " +
    Across("Finish", 100, R"({"type": "LevelFinishTrigger", "fields": {"_tag": "Car"}})") + ", " +
    Across("Pit", 30, R"({"type": "LoseTrigger_OnEnter"})") + ", " +
    Across("Slow Pit", 50, R"({"type": "LoseTrigger_OnEnter", "fields": {"_loseDelay": 1.5}})") + ", " +
    Across("Trap", 70, R"({"type": "LoseTrigger_OnStay", "fields": {"_enabled": false}})") + ", " +
    Across("Hazard", 90, R"({"type": "LoseOnCollision"})", false) + "]}}";

// The result trigger and the layer reactor, beside the loader; each vehicle counts its flips (it is
// always in the air: nothing is ground) and pays their series into the attempt's money.
std::string OutcomeScene() {
    std::string scene = LoaderGameScene(false);
    const std::string activator = R"({"type": "CarSwitchActivator"})";
    for (std::size_t at = scene.find(activator); at != std::string::npos; at = scene.find(activator, at + 1))
        scene.insert(
            at + activator.size(),
            R"(, {"type": "FlipDetector", "fields": {"_groundLayers": ["Ground"]}}, {"type": "FlipBonus"})");
    const std::string tap = R"({"name": "Tap", )";
    scene.replace(scene.find(tap), tap.size(), R"({"name": "Result", "components": [
        {"type": "GlobalLevelResultEventTrigger", "fields": {"_victoryEvent": {"asset": "events/victory.json"},
            "_playerFinishEvent": {"asset": "events/player_finish.json"}, "_playerIndex": 0}},
        {"type": "OnGlobalEvent_ReloadLevel", "fields": {"_globalEvent": {"asset": "events/retry.json"}}},
        {"type": "OnLost_IgnoreCollisionBetweenLayers", "fields": {"_layerName1": "Vehicle", "_layerName2": "Ground"}}]},
        )" + tap);
    return scene;
}

enum Place { Finish = 100, Pit = 30, SlowPit = 50, Checkpoint = 60, Trap = 70, Hazard = 90 };

class LevelOutcomeTest : public LevelLoaderTest {
protected:
    LevelOutcomeTest() {
        folder.Write(ProjectSettings::kPath, R"({"asset": "ProjectSettings", "fields": {
            "_layers": ["Default", "Vehicle", "Ground", "Debris"], "_ignoredLayerCollisions": [["Vehicle", "Debris"]]}})");
        std::vector<ContentError> errors;
        if (!world.GetContent().LoadAsset(ProjectSettings::kPath, errors))
            throw std::logic_error(::testing::PrintToString(errors));
        folder.Write("templates/car.json", kTaggedBody);
        for (const char* event : {"events/victory.json", "events/player_finish.json", "events/retry.json"})
            folder.Write(event, R"({"asset": "GlobalEvent"})");
        folder.Write("levels/race.json", kRaceLevel);
        folder.Write("levels/sequence.json",
                     R"({"asset": "LevelSequence", "fields": {"_levelTemplates": ["levels/race.json"]}})");
        // Written last: the loader fixture's own scene has no result trigger.
        folder.Write("scenes/game.json", OutcomeScene());
        Listen("events/victory.json", "victory");
        Listen("events/player_finish.json", "player");
        GameEvents::Lost.Subscribe({this, &log, [this] { log.push_back("lost"); }});
        Begin();
    }
    ~LevelOutcomeTest() override { GameEvents::Lost.Unsubscribe({this, &log, {}}); }

    GlobalEvent& Event(const std::string& path) {
        std::vector<ContentError> errors;
        auto* event = dynamic_cast<GlobalEvent*>(world.GetContent().LoadAsset(path, errors));
        if (!event) throw std::logic_error(::testing::PrintToString(errors));
        return *event;
    }
    void Listen(const std::string& path, const std::string& name) {
        GlobalEvent& event = Event(path);
        event.AddListener({this, &event, [this, name] { log.push_back(name); }});
    }
    // What the lose screen's retry raises: the reload reactor loads the level again.
    void Retry() { Event("events/retry.json").Raise(); }

    // A new attempt: the game scene (again), its race started.
    void Begin() {
        Run();
        world.LoadScene("game");
        Frame();
        Race();
    }
    // The loaded attempt's race starts, each finish line's Entered recorded (the line's last act,
    // after the result events).
    void Race() {
        for (int slot = 0; slot < 2; ++slot) {
            auto& line = dynamic_cast<FinishBase&>(*Track(slot).Finish());
            line.Entered().Add({this, &line, [this, slot](FinishBase&) {
                                    log.push_back("finish " + std::to_string(slot));
                                }});
        }
        Loader().Activate();
        Frame();
        log.clear();
    }

    // Slot `slot`'s vehicle now stands at `place` on its track (the step's events follow).
    void Put(int slot, Place place) {
        Body(slot).SetPrimaryPosition(Slot(slot).Position() +
                                      glm::vec3(0.0f, 0.0f, static_cast<float>(place)));
    }

    // Frames of game time, a step each.
    void Wait(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0)
            Frame();
    }

    FinishBlock& Block() { return Global<FinishBlock>(); }

    // Slot 0's vehicle turns a full roll about the side axis in the air, in 36 steps (0.6 s).
    void Roll() {
        for (int step = 0; step < 36; ++step) {
            Body(0).SetPrimaryRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)) *
                                       Body(0).PrimaryRotation());
            Frame();
        }
    }

    std::vector<std::string> log;
};

TEST_F(LevelOutcomeTest, TheFirstFinishWinsAndALossClosesEveryFinishLine) {
    struct Move {
        int slot;
        Place place;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Move>> steps; // the moves made before each step
        std::vector<std::string> log;         // what the attempt raised, in order
        std::optional<int> winner;
    };
    const Case cases[] = {
        {"the player first",
         {{{0, Finish}}, {{1, Finish}}},
         {"player", "victory", "finish 0", "finish 1"},
         0},
        {"the other slot first",
         {{{1, Finish}}, {{0, Finish}}},
         {"victory", "finish 1", "player", "finish 0"},
         1},
        // Within one step the physics reports slot 1's line first: that finish wins, the
        // player's only finishes.
        {"both in one step", {{{0, Finish}, {1, Finish}}}, {"victory", "finish 1", "player", "finish 0"}, 1},
        {"a pit, then both cross", {{{1, Pit}}, {{0, Finish}, {1, Finish}}}, {"lost"}, std::nullopt},
        {"a solid hazard, then the player crosses", {{{0, Hazard}}, {{0, Finish}}}, {"lost"}, std::nullopt},
        {"a win, then a pit: no loss after the level is passed",
         {{{0, Finish}}, {{1, Pit}}, {{0, Hazard}}},
         {"player", "victory", "finish 0"},
         0},
        // Within one step a finish and a pit on the other track: the physics reports the pit first,
        // and the closed finish line then counts for nothing, whichever slot it is on.
        {"the player's finish and a pit in one step", {{{0, Finish}, {1, Pit}}}, {"lost"}, std::nullopt},
        {"a pit and the other slot's finish in one step", {{{0, Pit}, {1, Finish}}}, {"lost"}, std::nullopt},
        {"two pits: each loses once",
         {{{0, Pit}}, {{1, Pit}}, {{0, Hazard}}},
         {"lost", "lost", "lost"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        for (const std::vector<Move>& step : c.steps) {
            for (const Move& move : step)
                Put(move.slot, move.place);
            Frame();
        }
        Wait(0.1);
        EXPECT_THAT(log, ElementsAreArray(c.log));
        EXPECT_EQ(Loader().WinnerIndex(), c.winner);
    }
}

TEST_F(LevelOutcomeTest, ADelayedLossClosesTheFinishAtOnceAndComesInGameTime) {
    Put(0, SlowPit);
    Frame();
    EXPECT_TRUE(Block().IsBlocked());
    Put(0, Finish);
    Put(1, Finish);
    Wait(1.0);
    EXPECT_THAT(log, IsEmpty()) << "the attempt is decided: no finish counts";
    world.TimeScales().Request("slow", 0.5f);
    Wait(0.8); // 0.4 s of game time: still 0.1 s to go
    EXPECT_THAT(log, IsEmpty());
    Wait(0.4);
    EXPECT_THAT(log, ElementsAre("lost"));
    world.TimeScales().Remove("slow");
    EXPECT_EQ(Loader().WinnerIndex(), std::nullopt);
}

// The attempt is decided at the fatal touch of a delayed loss: a checkpoint reached or a flip made
// while the loss waits counts for nothing, as neither would after the loss.
TEST_F(LevelOutcomeTest, NeitherACheckpointNorAFlipCountsWhileADelayedLossWaits) {
    struct Case {
        const char* name;
        bool checkpoint; // else a flip
        bool beforeTheTouch;
        bool canRevive;
        int money;
    };
    const Case cases[] = {
        {"a checkpoint before the touch", true, true, true, 0},
        {"a checkpoint during the delay", true, false, false, 0},
        {"a flip before the touch", false, true, false, 10},
        {"a flip during the delay", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Wait(0.2); // past the start of the flight, which does not count
        const auto act = [&] {
            if (c.checkpoint) {
                Put(0, Checkpoint);
                Frame();
            } else {
                Roll();
            }
        };
        if (c.beforeTheTouch) act();
        Put(0, SlowPit);
        Frame();
        if (!c.beforeTheTouch) act();
        Wait(2.0);
        EXPECT_THAT(log, ElementsAre("lost"));
        EXPECT_EQ(Global<RevivalOffer>().CanRevive(), c.canRevive);
        EXPECT_EQ(Global<SessionCurrencyStorage>().Value(), c.money);
    }
}

TEST_F(LevelOutcomeTest, ADelayedLossDiesWithItsZoneOrItsScene) {
    struct Case {
        const char* name;
        bool reload; // else the zone is destroyed
        std::vector<std::string> log;
    };
    const Case cases[] = {{"the zone destroyed", false, {}},
                          {"the scene reloaded", true, {"player", "victory", "finish 0"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Put(1, SlowPit);
        Frame();
        ASSERT_TRUE(Block().IsBlocked());
        if (c.reload) {
            Retry();
            Frame();
            Race();
            EXPECT_FALSE(Block().IsBlocked()) << "a new attempt has a FinishBlock of its own";
            Put(0, Finish);
        } else {
            std::vector<Component*> zones;
            world.FindObjectsOfType(TypeOf<LoseTrigger_OnEnter>(), zones);
            for (Component* zone : zones)
                world.Destroy(*zone);
        }
        Wait(2.0);
        EXPECT_THAT(log, ElementsAreArray(c.log));
    }
}

TEST_F(LevelOutcomeTest, OnlyAStayingZoneCatchesAVehicleThatWasInItWhenItWasArmed) {
    Put(0, Trap);
    Put(1, Hazard);
    Frame();
    ASSERT_THAT(log, ElementsAre("lost")) << "the hazard fires; the trap is not armed yet";
    Begin();
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<LoseZoneBase>(), found);
    Put(0, Trap);
    Put(1, Pit);
    for (Component* zone : found)
        static_cast<LoseZoneBase*>(zone)->SetEnabled(false);
    Wait(0.1);
    EXPECT_THAT(log, IsEmpty()) << "disarmed zones";
    for (Component* zone : found)
        static_cast<LoseZoneBase*>(zone)->SetEnabled(true);
    Wait(0.1);
    EXPECT_THAT(log, ElementsAre("lost")) << "the trap on slot 0 fires; the pit waits for a new contact";
    int raised = 0;
    for (Component* zone : found)
        raised += static_cast<LoseZoneBase*>(zone)->IsRaised();
    EXPECT_EQ(raised, 1);
}

TEST_F(LevelOutcomeTest, ASolidHazardAsksTheBodysTagAndATriggerTheCollidersOwn) {
    // A part whose collider carries the vehicles' tag on a body that does not.
    GameObject& part = world.CreateHierarchy(*world.ActiveScene(), "Loose Part", [](GameObject& object) {
        object.AddComponent<Rigidbody>().SetUseGravity(false);
        object.AddComponent<BoxCollider>().SetTag("Car");
    });
    const glm::vec3 track = Slot(0).Position();
    part.SetPosition(track + glm::vec3(0, 0, Hazard));
    Wait(0.1);
    EXPECT_THAT(log, IsEmpty());
    part.SetPosition(track + glm::vec3(0, 0, Pit));
    Wait(0.1);
    EXPECT_THAT(log, ElementsAre("lost"));
}

TEST_F(LevelOutcomeTest, ALossPartsTheLayersForItsAttemptOnlyAndNeitherTwoLossesNorAMisnamedLayerDoHarm) {
    const int vehicle = Physics::NameToLayer("Vehicle");
    const int ground = Physics::NameToLayer("Ground");
    const int debris = Physics::NameToLayer("Debris");
    ASSERT_FALSE(Physics::GetIgnoreLayerCollision(vehicle, ground));
    LogCapture capture;
    world.CreateHierarchy(*world.ActiveScene(), "Misnamed", [](GameObject& object) {
        object.AddComponent<OnLost_IgnoreCollisionBetweenLayers>([](auto& made) {
            SetDesignerField(made, "_layerName1", std::string("Vehicle"));
            SetDesignerField(made, "_layerName2", std::string("Grund"));
        });
    });
    EXPECT_TRUE(capture.Contains("/_layerName2: no physics layer is named \"Grund\""));
    int heardLater = 0; // by a listener after the misnamed reactor
    GameEvents::Lost.Subscribe({&heardLater, &capture, [&] { ++heardLater; }});
    Put(0, Pit);
    Put(1, Pit);
    Frame();
    GameEvents::Lost.Unsubscribe({&heardLater, &capture, {}});
    ASSERT_THAT(log, ElementsAre("lost", "lost"));
    EXPECT_EQ(heardLater, 2) << "a misnamed reactor keeps no one from hearing of the loss";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(vehicle, ground));
    Retry();
    Frame();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(vehicle, ground)) << "the next attempt collides again";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(vehicle, debris)) << "as the designers set it";
}

} // namespace
} // namespace rl::test
