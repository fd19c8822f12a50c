// The game scene's HUD and result banners, played headless from the game's own content with a
// level sequence of the test's own: two short straight levels, each with a checkpoint 20 m ahead,
// a pit 40 m ahead and the finish line 60 m ahead. The vehicle is put where the test wants it, as
// driving there would; the player's side is keys and pointers only.

#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/i_currency_storage.h"
#include "game/economy/session_currency_storage.h"
#include "game/frame/di.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_progress.h"
#include "game/persistence/file_model_serializer.h"
#include "game/screens/game_screen.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace rl::test {
namespace {

// Starts the game over a temporary copy of its content and plays attempts through it, checking the
// texts, banners, money and level progress on the way. A test starts the race by key or tap,
// places the vehicle with Put(), reads the banner and answers it, then calls NextAttempt() to wait
// for the rebuilt scene. Such a reload replaces the scene's objects, so the helpers look them up
// on every call instead of keeping them. The balance and the level index outlive the reload, while
// Session() belongs to the scene's current attempt.
constexpr double kFrame = 1.0 / 60.0;

// The two levels differ in name only. The road slab is 100 long around z = 40, so it runs from -10
// to 90, and its top is at y = 0. The checkpoint's trigger fills y 0 to 4 and z 19 to 21, which
// holds a vehicle put at (0, 1, 20).
std::string HudLevel(const std::string& name) {
    return R"({"template": {"name": ")" + name + R"(", "components": [{"type": "LevelTrack", "fields": {
        "_playerOrigin": {"ref": "start"}, "_tracksCount": 1, "_checkpointsOrigin": {"ref": "checkpoints"}}}, {"type": "Resolver"}],
      "children": [
        {"name": "Road", "position": [0, -0.5, 40], "components": [
            {"type": "BoxCollider", "fields": {"_size": [12, 1, 100], "_layer": "Ground"}}]},
        {"name": "Start", "id": "start", "position": [0, 0, 0]},
        {"name": "Checkpoints", "id": "checkpoints", "children": [
            {"name": "Checkpoint", "position": [0, 0, 20], "components": [
                {"type": "BoxCollider", "fields": {"_size": [12, 4, 2], "_center": [0, 2, 0], "_isTrigger": true}},
                {"type": "CheckpointTrigger"}]}]},
        {"template": "templates/zones/pit.json", "position": [0, 0, 40]},
        {"template": "templates/zones/finish_line.json", "position": [0, 0, 60]}]}})";
}

// The values are the z positions written in HudLevel(), and Put() uses them as such, so the two
// have to change together.
enum Place { AtCheckpoint = 20, InPit = 40, AtFinish = 60 };

class HudTest : public ::testing::Test {
protected:
    HudTest() {
        // Set before the game starts, so that its saves go to the temporary folder from the first
        // one on.
        FileModelSerializer::SetDataFolder(saves.Path());
        // The copy has to come first: the level sequence written below replaces the one that comes
        // with the game's content.
        content.CopyFrom(RIDGELINE_CONTENT_DIR);
        content.Write("levels/hud_a.json", HudLevel("A"));
        content.Write("levels/hud_b.json", HudLevel("B"));
        content.Write("assets/level_sequence.json", R"({"asset": "LevelSequence", "fields":
            {"_levelTemplates": ["levels/hud_a.json", "levels/hud_b.json"]}})");
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        RegisterHeadlessSystems(*world);
        input = &world->AddSystem(std::make_unique<ScriptedInput>());
        // Fatal gtest assertions cannot be used in a constructor, so a failed start is thrown and
        // fails the test that way.
        if (!StartGame(*world).empty()) throw std::logic_error("the game does not start");
        NextAttempt();
    }

    // Frames until the game scene has (again) built its level.
    void NextAttempt() {
        // Gives up after 3000 frames, which with the sleep below is at least 3 seconds. Without
        // the sleep the frames could run out before loading that takes real time has finished.
        for (int frame = 0; frame < 3000; ++frame) {
            world->Step(kFrame);
            // A level still standing from the last attempt would pass this check as well, so
            // callers first give the input that makes the game leave it.
            if (Ref<LevelLoader> level = Loader(); level && level->ActiveTrackCount() > 0) {
                Step(); // the HUD's texts follow the load
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        throw std::logic_error("the game scene never built its level");
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(kFrame);
    }

    template <class T>
    std::vector<T*> All() const {
        std::vector<Component*> found;
        world->FindObjectsOfType(TypeOf<T>(), found);
        std::vector<T*> typed;
        // The search was made for T's type, so each component found is a T and the static cast
        // holds.
        for (Component* component : found)
            typed.push_back(static_cast<T*>(component));
        return typed;
    }
    Ref<LevelLoader> Loader() const {
        const std::vector<LevelLoader*> loaders = All<LevelLoader>();
        // No loader or more than one gives an empty Ref, which NextAttempt() takes as not ready
        // yet.
        return loaders.size() == 1 ? RefTo(*loaders[0]) : Ref<LevelLoader>();
    }
    // The object named `path` ("HUD/Balance"), active or not; the test fails when there is none.
    GameObject& Object(const std::string& path) const {
        const Scene& scene = *world->ActiveScene();
        std::size_t from = 0;
        GameObject* at = nullptr;
        while (from <= path.size()) {
            // For "HUD/Balance" the first pass takes 0 to 3, "HUD", among the scene's roots. The
            // next starts at 4, finds no further slash and ends at the length, 11, giving
            // "Balance" among HUD's children; `from` is then 12 and the loop stops. When siblings
            // share a name, the first one is taken.
            const std::size_t end = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, end - from);
            GameObject* next = nullptr;
            const std::size_t count = at ? at->ChildCount() : scene.RootCount();
            for (std::size_t i = 0; i < count && !next; ++i) {
                GameObject& candidate = at ? at->Child(i) : scene.Root(i);
                if (candidate.Name() == name) next = &candidate;
            }
            if (!next) throw std::logic_error("no object " + path);
            at = next;
            from = end + 1;
        }
        return *at;
    }
    // What the text on `path` shows; empty while it is hidden.
    std::string Shown(const std::string& path) const {
        GameObject& object = Object(path);
        const auto* text = object.GetComponent<ui::Text>();
        // ActiveInHierarchy() also covers a hidden parent, such as a closed banner. An empty
        // result can mean a hidden object, no text component, a disabled one or an empty string,
        // so it does not tell which.
        if (!object.ActiveInHierarchy() || !text || !text->Enabled()) return {};
        return text->GetText();
    }
    bool Open(const std::string& screen) const {
        return Object(screen).GetComponent<GameScreen>()->IsOpened();
    }

    // A key down for one frame, then up.
    void PressKey(Key key) {
        // Clears what an earlier step left, so the key is alone in its frame. It is both pressed
        // and held there, as on a real key's first frame, and the second step without it is the
        // release.
        input->Clear();
        input->state.keysPressed.set(static_cast<std::size_t>(key));
        input->state.keysHeld.set(static_cast<std::size_t>(key));
        Step();
        input->Clear();
        Step();
    }
    // A tap in the middle of the element on `path`: down in one frame, up in the next.
    void Tap(const std::string& path) {
        // Read before the first step, so the press and the release share one position even if the
        // element moves in between. The pointer id is the same in both frames, which makes them
        // one tap.
        const glm::vec2 centre = Object(path).GetComponent<ui::RectTransform>()->ScreenRect().Center();
        const float x = centre.x, y = centre.y;
        input->state.pointers = {Pointer{3, x, y, PointerPhase::Began}};
        Step();
        input->state.pointers = {Pointer{3, x, y, PointerPhase::Ended}};
        Step();
        input->Clear();
        Step();
    }

    ICompositeRigidbody& Body() const {
        // Takes the first slot that holds a vehicle. A reload brings a new vehicle, so the result
        // should be used at once and not kept.
        for (CarSwitch* slot : All<CarSwitch>())
            if (slot->HasCar()) return slot->Car()->Get<ICompositeRigidbody>();
        throw std::logic_error("no vehicle");
    }
    // The vehicle stands at `place` on the track, as if it had driven there, for a few frames.
    void Put(Place place) {
        // At the checkpoint and the finish the vehicle is set 1 above the road's top. The pit
        // needs -2.5, which is below the slab's underside at -1, or the vehicle would stand on the
        // road.
        Body().SetPrimaryPosition({0.0f, place == InPit ? -2.5f : 1.0f, static_cast<float>(place)});
        // Drops the speed from before the move, which would otherwise carry the vehicle away from
        // the place during the frames below.
        Body().ClearVelocities();
        Step(3);
    }

    template <class T>
    static T& Global() {
        // The reference outlives this Ref, so it is good only for as long as the service itself
        // exists.
        Ref<T> found;
        if (!Di::TryResolveGlobally(found)) throw std::logic_error("no such service");
        return *found;
    }
    ISessionCurrencyStorage& Session() const {
        const std::vector<SessionCurrencyStorage*> found = All<SessionCurrencyStorage>();
        if (found.size() != 1) throw std::logic_error("no attempt's money");
        return *found[0];
    }
    int Balance() { return Global<ICurrencyStorage>().Value(); }
    int StoredLevel() { return Global<ILevelProgress>().NextLevelIndex(); }

    // Members are destroyed in reverse order, so the world goes before the saves, the content and
    // the store, and what it writes at its end still has somewhere to go. `input` points into the
    // world, which owns the system.
    TempDir saves;
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
    ScriptedInput* input = nullptr;
    LogCapture log;
};

TEST_F(HudTest, TheStartScreenShowsTheLevelTheBalanceAndTheHintAndEnterStartsTheRace) {
    EXPECT_EQ(Shown("Start Screen/Tap To Start/Tap Hint"), "Tap to start");
    EXPECT_EQ(Shown("HUD/Level Number"), "Level 1");
    EXPECT_EQ(Shown("HUD/Balance"), "0$");
    EXPECT_FALSE(Open("HUD/Victory Screen"));
    EXPECT_FALSE(Open("HUD/Lose Screen"));

    PressKey(Key::Space);
    EXPECT_FALSE(Loader()->IsActivated()) << "Space is the next vehicle before the race, never the start";
    PressKey(Key::Enter);
    EXPECT_TRUE(Loader()->IsActivated());
    EXPECT_EQ(Shown("Start Screen/Tap To Start/Tap Hint"), "") << "the hint goes with the start";
    EXPECT_EQ(Shown("HUD/Level Number"), "Level 1") << "the level number stays through the race";

    // No frame is stepped before the check, so the text has to change with the value itself and
    // not on the next update.
    Global<ICurrencyStorage>().SetValue(35);
    EXPECT_EQ(Shown("HUD/Balance"), "35$") << "the balance follows every change";
    EXPECT_THAT(log.LinesAt("error"), ::testing::IsEmpty());
}

TEST_F(HudTest, AWonLevelsBannerShowsTheRewardAndNextPlaysTheNextLevel) {
    PressKey(Key::Enter);
    Put(AtFinish);
    ASSERT_TRUE(Open("HUD/Victory Screen"));
    EXPECT_FALSE(Open("HUD/Lose Screen"));
    // Winning has already moved the stored index from 0 to 1, as checked below, so a title made
    // from that index would read "Level 2".
    EXPECT_EQ(Shown("HUD/Victory Screen/Panel/Title"), "Level 1 complete")
        << "the level played, not the next";
    EXPECT_EQ(Shown("HUD/Victory Screen/Panel/Reward"), "+20$");
    EXPECT_EQ(Balance(), 20) << "the reward is paid once as the banner opens";
    EXPECT_EQ(Shown("HUD/Balance"), "20$");
    EXPECT_EQ(StoredLevel(), 1) << "the pass moved the level index on";

    // Kept across the key press to watch the old loader: the Ref turns empty once its object is
    // destroyed, which must happen within the two frames PressKey() takes.
    Ref<LevelLoader> played = Loader();
    PressKey(Key::Space); // the banner's default button: Enter or Space
    EXPECT_FALSE(played) << "the game scene was loaded again";
    NextAttempt();
    // The index counts from 0 and the HUD's number from 1, so index 1 shows as "Level 2".
    EXPECT_EQ(Loader()->LoadedLevelIndex(), 1);
    EXPECT_EQ(Shown("HUD/Level Number"), "Level 2");
    EXPECT_EQ(Shown("HUD/Balance"), "20$");
    EXPECT_FALSE(Open("HUD/Victory Screen"));
    EXPECT_EQ(Shown("Start Screen/Tap To Start/Tap Hint"), "Tap to start")
        << "the next level waits for its tap";

    // The second win, by a click on the banner anywhere: the sequence has no third level, so it
    // repeats from its first while the number counts on.
    Tap("Start Screen/Tap To Start");
    ASSERT_TRUE(Loader()->IsActivated());
    Put(AtFinish);
    ASSERT_TRUE(Open("HUD/Victory Screen"));
    EXPECT_EQ(Shown("HUD/Victory Screen/Panel/Title"), "Level 2 complete");
    // The second reward of 20 on top of the first.
    EXPECT_EQ(Balance(), 40);
    Tap("HUD/Victory Screen/Panel/Title");
    NextAttempt();
    EXPECT_EQ(Shown("HUD/Level Number"), "Level 3");
    EXPECT_THAT(log.LinesAt("error"), ::testing::IsEmpty());
}

TEST_F(HudTest, ALostLevelsBannerRetriesTheSameLevelAndOffersARevivalOnlyAfterACheckpoint) {
    struct Case {
        const char* name;
        bool checkpoint; // reached before the pit
    };
    // Both cases run in one world. A loss does not move the level index, so each starts on level
    // 0, and setting the balance to 100 gives them the same ground.
    for (const Case c : {Case{"a pit before the checkpoint", false}, Case{"a pit after it", true}}) {
        SCOPED_TRACE(c.name);
        Global<ICurrencyStorage>().SetValue(100);
        PressKey(Key::Enter);
        if (c.checkpoint) Put(AtCheckpoint);
        // Earned during the attempt, so that the 100 expected after Retry shows this money being
        // taken back.
        Session().Add(15); // a flip series paid on the way
        Put(InPit);
        // More frames than the three in Put(), to give the loss time to open its banner.
        Step(10);
        ASSERT_TRUE(Open("HUD/Lose Screen"));
        EXPECT_FALSE(Open("HUD/Victory Screen"));
        EXPECT_EQ(Shown("HUD/Lose Screen/Panel/Title"), "Level failed");
        // Reads the button's own flag, which has to match whether the checkpoint was reached. The
        // revival below asks for ActiveInHierarchy() instead, since a tap needs the button to be
        // on screen.
        EXPECT_EQ(Object("HUD/Lose Screen/Panel/Buttons/Revive").ActiveSelf(), c.checkpoint);
        EXPECT_EQ(Shown("HUD/Lose Screen/Panel/Buttons/Retry/Label"), "Retry");

        PressKey(Key::Enter); // Retry is the default button, never the advert
        NextAttempt();
        EXPECT_EQ(Loader()->LoadedLevelIndex(), 0) << "the same level again";
        EXPECT_FALSE(Loader()->IsActivated()) << "from its start, waiting for the tap";
        EXPECT_EQ(Shown("HUD/Level Number"), "Level 1");
        EXPECT_EQ(Balance(), 100) << "the failed attempt's money is taken back";
        EXPECT_EQ(Shown("HUD/Balance"), "100$");
    }

    // A revival: a click on Revive watches the stand-in ad and starts again at the checkpoint.
    PressKey(Key::Enter);
    // The balance is still 100 from the last case. This attempt earns 15 and loses it in the pit,
    // and the revival gives it back: 100 + 15 = 115, with the same 15 in the new attempt's
    // Session().
    Put(AtCheckpoint);
    Session().Add(15);
    Put(InPit);
    Step(10);
    ASSERT_TRUE(Object("HUD/Lose Screen/Panel/Buttons/Revive").ActiveInHierarchy());
    Tap("HUD/Lose Screen/Panel/Buttons/Revive");
    NextAttempt();
    Step();
    EXPECT_EQ(Loader()->LoadedLevelIndex(), 0);
    EXPECT_TRUE(Loader()->IsActivated()) << "a revived level starts by itself";
    // One metre is allowed around z = 20, as the revived vehicle is already simulated and may have
    // moved a little. A start from the beginning would be near 0.
    EXPECT_NEAR(Body().PrimaryPosition().z, static_cast<float>(AtCheckpoint), 1.0f);
    EXPECT_EQ(Balance(), 115) << "the lost attempt's money is earned again";
    EXPECT_EQ(Session().Value(), 15);
    EXPECT_FALSE(Open("HUD/Lose Screen"));
    EXPECT_THAT(log.LinesAt("error"), ::testing::IsEmpty());
}

} // namespace
} // namespace rl::test
