// The level loader on a game scene of three slots: the slots a level uses get a copy of it and a
// vehicle at its start, the others are switched off and get none; the tap starts the race once;
// the first finish wins; a revived player starts at the checkpoint without a tap; a finish
// reloads the scene with the next level; templates no longer needed leave the cache.

#include "engine/assets/content.h"
#include "engine/physics/rigidbody.h"
#include "game/automaton/easy_fsa.h"
#include "game/frame/game_events.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/player_camera_data.h"
#include "tests/game/levels/level_loader_fixture.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(LevelLoaderTest, ALevelFillsTheSlotsItAsksForAndSwitchesTheOthersOff) {
    struct Case {
        int count;
        int used;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 3}};
    WriteLevels({{"one", 1}, {"two", 2}, {"three", 3}, {"five", 5}});
    for (int index = 0; index < 4; ++index) {
        const Case c = cases[index];
        SCOPED_TRACE(c.count);
        store.SetInt("NextLevelIndex", index);
        Play({});
        EXPECT_EQ(Loader().ActiveTrackCount(), c.count) << "the template's count, even past the slots";
        EXPECT_EQ(Loader().LevelType(), LevelType::Normal);
        for (int i = 0; i < kSlots; ++i) {
            SCOPED_TRACE(i);
            const bool used = i < c.used;
            EXPECT_EQ(Slot(i).ActiveSelf(), used);
            ASSERT_EQ(Loader().GetLevelTrack(i) != nullptr, used);
            EXPECT_EQ(Switch(i).HasCar(), used);
            if (!used) continue;
            EXPECT_EQ(Track(i).GetGameObject().Parent(), &Slot(i));
            // The pivot, half a metre above the body's root, stands at the copy's start.
            ExpectAt(Body(i).PrimaryPosition(), {10.0f * i, 0, 5});
            EXPECT_FALSE(WheelsOn(i)) << "still until the race starts";
        }
        EXPECT_EQ(Loader().GetLevelTrack(kSlots), nullptr);
        EXPECT_EQ(Loader().GetLevelTrack(-1), nullptr);
    }
}

TEST_F(LevelLoaderTest, TheTapStartsEveryUsedSlotOnceAndNoVehicleAppearsOnTheOthers) {
    Play({{"level", 2}});
    int activated = 0;
    Loader().Activated().Add({this, &activated, [&](LevelLoader&) { ++activated; }});
    Component& initialCamera = Find<PlayerCameraData>().InitialCamera();
    ASSERT_TRUE(initialCamera.Enabled());

    Find<LevelActivationSurface>().OnClicked();
    Loader().Activate(); // the play tab, opened again
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(Loader().IsActivated());
    EXPECT_FALSE(initialCamera.Enabled());
    EXPECT_TRUE(WheelsOn(0));
    EXPECT_TRUE(WheelsOn(1));
    Frame();
    EXPECT_FALSE(Switch(2).HasCar());
    EXPECT_EQ(Switch(2).Car(), nullptr) << "a switched-off slot makes no vehicle";
}

TEST_F(LevelLoaderTest, TheFirstFinishWinsAndEveryFinishIsReportedInCallOrder) {
    Play({{"level", 3}});
    std::vector<int> finished;
    Loader().CarFinished().Add({this, &finished, [&](LevelLoader&, int slot) { finished.push_back(slot); }});
    EXPECT_FALSE(Loader().WinnerIndex());

    Track(2).OnFinished();
    Track(0).OnFinished();
    Track(2).OnFinished(); // a track finishes once
    EXPECT_EQ(Loader().WinnerIndex(), 2);
    EXPECT_THAT(finished, ElementsAre(2, 0));
}

// Revived at checkpoint 2 of the second level: each used slot's vehicle stands at checkpoint 2 of
// its own copy, Loaded comes before LoadedFromDump, and the race starts a frame later by itself.
TEST_F(LevelLoaderTest, ARevivedPlayerStartsAtTheCheckpointOfEachTrackAFrameLaterWithoutATap) {
    store.SetInt("NextLevelIndex", 1);
    WriteLevels({{"first", 1}, {"second", 2}});
    Run();
    auto& revival = Global<GlobalCheckpointManager>();
    revival.NextTimeStartFromCheckpoint(DumpAt(1, 2));

    Prepare({{"first", 1}, {"second", 2}});
    std::vector<std::string> events;
    Loader().Loaded().Add({this, &events, [&] { events.push_back("loaded"); }});
    Loader().LoadedFromDump().Add({this, &revival, [&](const CheckpointDump& dump) {
                                       events.push_back("dump " + std::to_string(dump.CheckpointIndex));
                                   }});
    Loader().Activated().Add({this, &world, [&](LevelLoader&) { events.push_back("activated"); }});
    Frame();
    EXPECT_THAT(events, ElementsAre("loaded", "dump 2"));
    EXPECT_EQ(Find<RevivalManager>().LevelIndex(), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Track(i).CheckpointTriggers().size(), 3u);
        // C2, nested in C1: 40 + 20 m ahead of its slot.
        ExpectAt(Track(i).CheckpointTriggers()[2]->GetGameObject().Position(), {10.0f * i, 0, 60});
        ExpectAt(Body(i).PrimaryPosition(), {10.0f * i, 0, 60});
        EXPECT_FALSE(WheelsOn(i));
    }
    Frame();
    EXPECT_THAT(events, ElementsAre("loaded", "dump 2", "activated"));
    EXPECT_TRUE(WheelsOn(0));
    EXPECT_TRUE(WheelsOn(1));
    EXPECT_FALSE(Switch(2).HasCar());
    CheckpointDump left;
    EXPECT_FALSE(revival.TryGetCheckpointDump(1, left)) << "the start used the checkpoint up";
}

// A checkpoint the level does not have (saved on another version of it) is no crash: a warning
// naming the level, and the start.
TEST_F(LevelLoaderTest, ACheckpointTheLevelDoesNotHaveRevivesAtTheStartWithAWarning) {
    for (const int checkpoint : {3, -1}) {
        SCOPED_TRACE(checkpoint);
        Prepare({{"level", 1}});
        Global<GlobalCheckpointManager>().NextTimeStartFromCheckpoint(DumpAt(0, checkpoint));
        LogCapture log;
        Frame();
        EXPECT_TRUE(log.Contains("levels/level.json: the level's _checkpointsOrigin holds no checkpoint " +
                                 std::to_string(checkpoint) + " (3 found)"));
        ExpectAt(Body(0).PrimaryPosition(), {0, 0, 5});
    }
}

TEST_F(LevelLoaderTest, AFinishReloadsTheSceneWithTheStoredLevelAfterThePreReloadEvent) {
    Play({{"first", 1}, {"second", 2}}, /*reloadOnFinish=*/true);
    ASSERT_EQ(Loader().LoadedLevelIndex(), 0);
    auto& reload = *dynamic_cast<GlobalEvent*>(world.GetContent().FindLoaded("events/reload.json"));
    int reloads = 0;
    reload.AddListener({this, &reloads, [&] { ++reloads; }});
    Global<ILevelProgress>().OnPassed(); // what a win does before the reload
    Ref<LevelLoader> before = RefTo(Loader());

    Track(0).OnFinished();
    Frame();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(before) << "the scene was loaded again";
    EXPECT_EQ(Loader().LoadedLevelIndex(), 1);
    EXPECT_EQ(Loader().ActiveTrackCount(), 2);
    EXPECT_FALSE(Loader().WinnerIndex());
    EXPECT_FALSE(Loader().IsActivated());
    ExpectAt(Body(1).PrimaryPosition(), {10, 0, 5});
}

// The cache keeps the current and the next level's templates, by path: a template the sequence
// lists twice stays while either entry is one of them.
TEST_F(LevelLoaderTest, TheCacheKeepsOnlyTheCurrentAndTheNextLevelsTemplates) {
    struct Case {
        int index;
        const char* kept; // one letter per held template
    };
    // The sequence a, b, a, c: "a" is listed twice.
    const Case cases[] = {{0, "ab"}, {1, "ab"}, {2, "ac"}, {3, "ac"}, {4, "ab"}};
    WriteLevels({{"a", 1}, {"b", 1}, {"a", 1}, {"c", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        store.SetInt("NextLevelIndex", c.index);
        Run();
        for (const char* name : {"a", "b", "c"})
            Global<LevelTemplateCache>().LoadAsync({std::string("levels/") + name + ".json"});
        Play({});
        for (const std::string name : {"a", "b", "c"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Global<LevelTemplateCache>().Holds({"levels/" + name + ".json"}),
                      std::string(c.kept).find(name) != std::string::npos);
        }
    }
}

// A body that was moving before the loader placed it stands still at the start: a teleport alone
// would keep its velocities.
TEST_F(LevelLoaderTest, PlacingABodyAtTheStartStopsIt) {
    Prepare({{"level", 1}});
    auto& made = dynamic_cast<Component&>(*Switch(0).Car()).GetGameObject();
    Rigidbody& chassis = *made.Child(0).GetComponent<Rigidbody>();
    chassis.SetVelocity({3, 0, 4});
    chassis.SetAngularVelocity({0, 2, 0});
    Frame();
    ExpectAt(Body(0).PrimaryPosition(), {0, 0, 5});
    EXPECT_EQ(chassis.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(chassis.AngularVelocity(), glm::vec3(0.0f));
}

TEST_F(LevelLoaderTest, ABrokenLevelIsRefusedAtLoadNamingTheFileAndTheField) {
    struct Case {
        const char* level;
        const char* message;
    };
    const Case cases[] = {
        {R"({"template": {"name": "L", "components": [{"type": "LevelTrack", "fields": {"_playerOrigin": {"ref": "s"}, "_tracksCount": 0}}], "children": [{"name": "S", "id": "s"}]}})",
         "levels/bad.json: /template/components/0/fields/_tracksCount: expected at least 1 track slot, found "
         "0"},
        {R"({"template": {"name": "L", "components": [{"type": "LevelTrack", "fields": {"_tracksCount": -2}}]}})",
         "levels/bad.json: /template/components/0/fields/_playerOrigin: expected the object the vehicles "
         "start at"},
        {R"({"template": {"name": "L", "components": [{"type": "LevelTrack", "fields": {"_playerOrigin": {"ref": "s"}}}],
             "children": [{"name": "S", "id": "s"}, {"name": "Pit", "components": [{"type": "LoseTrigger_OnEnter"}]}]}})",
         "levels/bad.json: /template/components/0/fields: expected a Resolver on the level's root object, as "
         "Pit "
         "(LoseTrigger_OnEnter) takes dependencies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        folder.Write("levels/bad.json", c.level);
        std::vector<ContentError> errors;
        EXPECT_EQ(world.GetContent().LoadTemplate("levels/bad.json", errors), nullptr);
        std::string all;
        for (const ContentError& error : errors)
            all += error.ToString() + "\n";
        EXPECT_THAT(all, HasSubstr(c.message));
    }
}

// One attempt through the game flow: it waits in game start (a loss then changes nothing), the
// tap moves it to gameplay, and the level's pass or the player's loss ends it.
TEST_F(LevelLoaderTest, TheGameFlowOfOneAttemptGoesFromTheStartThroughGameplayToItsEnd) {
    struct Case {
        const char* end;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"passed", {" -> Game Start", "Game Start -> Gameplay", "Gameplay -> Victory"}},
        {"lost", {" -> Game Start", "Game Start -> Gameplay", "Gameplay -> Lose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        Prepare({{"level", 1}});
        std::vector<std::string> states;
        Find<EasyFsa>().StateChanged().Add(
            {this, &states, [&](EasyFsaBase&, const StateChangeArgs<EasyTrigger>& change) {
                 const auto name = [](const IState<EasyTrigger>* state) {
                     const auto* component = dynamic_cast<const Component*>(state);
                     return component ? component->GetGameObject().Name() : std::string();
                 };
                 states.push_back(name(change.OldState()) + " -> " + name(change.NewState()));
             }});
        Frame();
        GameEvents::OnLost();
        Find<LevelActivationSurface>().OnClicked();
        if (std::string(c.end) == "passed")
            dynamic_cast<GlobalEvent*>(world.GetContent().FindLoaded("events/passed.json"))->Raise();
        else
            GameEvents::OnLost();
        EXPECT_EQ(states, c.states);
    }
}

} // namespace
} // namespace rl::test
