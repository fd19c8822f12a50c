#pragma once
// A run as the game makes it, from designer data of the test's own: a start-up scene whose
// persistent context holds the level sequence, the stored level index, the template cache and the
// revival record, and a game scene with `kSlots` track slots side by side (slot i at x = 10 i), each
// a vehicle switch that the level is copied under, a level loader and its tap surface, and the game flow:
// game start, gameplay (on the race's start), then victory (on the event "events/passed.json") or
// lose (on the player's loss). Bodies are one
// weightless chassis with stand-in wheels; levels are written by the test.

#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/di.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/level_activation_surface.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_track.h"
#include "game/levels/revival_manager.h"
#include "game/persistence/file_model_serializer.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/game/vehicles/car_switch_fixture.h"
#include "tests/support/temp_content.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {

inline constexpr int kSlots = 3;

// A revival at `checkpoint` of level `level`, without money or pieces.
inline CheckpointDump DumpAt(int level, int checkpoint) {
    CheckpointDump dump;
    dump.LevelIndex = level;
    dump.CheckpointIndex = checkpoint;
    return dump;
}

inline void ExpectAt(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

inline constexpr const char* kLoaderBody = R"({"template": {"name": "Car", "components": [
    {"type": "CachedEntity"},
    {"type": "CompositeRigidbody", "fields": {"_rigidbodies": [{"ref": "chassis"}], "_primaryPivot": {"ref": "pivot"}}},
    {"type": "SwitchTest.FakeWheels", "id": "wheels"},
    {"type": "CarActivator", "fields": {"_wheels": {"ref": "wheels"}}}],
  "children": [
    {"name": "Chassis", "components": [
        {"type": "Rigidbody", "id": "chassis", "fields": {"_mass": 1, "_useGravity": false}},
        {"type": "BoxCollider"}]},
    {"name": "Pivot", "id": "pivot", "position": [0, 0.5, 0]}]}})";

inline constexpr const char* kLoaderStartup = R"({"scene": {"roots": [{"name": "Run", "components": [
    {"type": "RootDependencyContainer", "fields": {"_dontDestroyOnLoad": true}},
    {"type": "BootstrapCompositionRoot"}, {"type": "ChildrenDependencyContainer"},
    {"type": "ListDependencyContainer", "fields": {"_dependencies": [{"asset": "levels/sequence.json"}]}}],
  "children": [
    {"name": "Progress", "components": [{"type": "PrefsLevelProgress"}]},
    {"name": "Cache", "components": [{"type": "LevelTemplateCache"}]}]}]}})";

// The game scene with its loader's `_reloadOnFinish`. The flow's states are kept out of the game
// context's container (IgnoreByContainer): they are no services, and it holds one of each type.
inline std::string LoaderGameScene(bool reloadOnFinish) {
    std::string tracks;
    std::string slots;
    for (int i = 0; i < kSlots; ++i) {
        const std::string n = std::to_string(i);
        tracks += std::string(i ? ", " : "") + R"({"Parent": {"ref": "car)" + n +
                  R"("}, "Car": {"ref": "car)" + n + R"("}})";
        slots += R"(, {"name": "Slot )" + n + R"(", "id": "slot)" + n + R"(", "position": [)" +
                 std::to_string(10 * i) + R"(, 0, 0], "children": [{"name": "Car )" + n + R"(", "id": "car)" +
                 n + R"(", "components": [
            {"type": "Resolver"}, {"type": "CarExpectation", "id": "expectation)" +
                 n + R"("},
            {"type": "CarSwitchValidPositionLocator"},
            {"type": "CarSwitch", "fields": {"_expectation": {"ref": "expectation)" +
                 n + R"("}}},
            {"type": "CarSwitchCompositeRigidbody"}, {"type": "CarSwitchActivator"}]}]})";
    }
    return R"({"scene": {"roots": [{"name": "Game", "components": [
        {"type": "RootDependencyContainer"}, {"type": "CompositionRoot"}, {"type": "ChildrenDependencyContainer"},
        {"type": "ListDependencyContainer", "fields": {"_dependencies": [{"asset": "cars/list.json"}]}},
        {"type": "Resolver"}],
      "children": [
        {"name": "Cars", "components": [{"type": "BinaryModelSerializer"}, {"type": "ModelSerializationLog"},
            {"type": "CarsDataContainer", "fields": {"_defaultCar": {"asset": "cars/car.json"}}}]},
        {"name": "Initial Camera", "id": "initial", "components": [{"type": "VirtualCamera", "id": "initialCamera"}]},
        {"name": "Cameras", "components": [{"type": "PlayerCameraData", "fields": {"_initialCamera": {"ref": "initialCamera"}}}]},
        {"name": "Loader", "components": [{"type": "LevelLoader", "fields": {"_reloadOnFinish": )" +
           std::string(reloadOnFinish ? "true" : "false") +
           R"(, "_preReloadEvent": {"asset": "events/reload.json"},
            "_tracks": [)" +
           tracks + R"(]}}]},
        {"name": "Tap", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "LevelActivationSurface"}]},
        {"name": "Revival", "components": [{"type": "SessionCurrencyStorage"}, {"type": "LevelCheckpointManager"},
            {"type": "RevivalManager"}, {"type": "RevivalOffer"}]},
        {"name": "Flow", "components": [
            {"type": "EasyFsa", "fields": {"_initialState": {"ref": "gameStart"}}}, {"type": "EasyFsaBehaviourUpdater"},
            {"type": "EasyStateData", "fields": {"_gameStartState": {"ref": "gameStart"},
                "_gameplayState": {"ref": "gameplay"}, "_victoryState": {"ref": "victory"}}}],
          "children": [
            {"name": "Game Start", "components": [{"type": "IgnoreByContainer"}, {"type": "EasyState", "id": "gameStart", "fields": {"_transitions": [
                {"Trigger": {"asset": "flow/start.json"}, "State": {"ref": "gameplay"}}]}}]},
            {"name": "Gameplay", "components": [{"type": "IgnoreByContainer"}, {"type": "EasyState", "id": "gameplay", "fields": {"_transitions": [
                {"Trigger": {"asset": "flow/win.json"}, "State": {"ref": "victory"}},
                {"Trigger": {"asset": "flow/lose.json"}, "State": {"ref": "lose"}}]}}]},
            {"name": "Victory", "components": [{"type": "IgnoreByContainer"}, {"type": "EasyState", "id": "victory"}]},
            {"name": "Lose", "components": [{"type": "IgnoreByContainer"}, {"type": "EasyState", "id": "lose"}]},
            {"name": "Triggers", "components": [
                {"type": "LevelActivationFsaTrigger", "fields": {"_trigger": {"asset": "flow/start.json"}}},
                {"type": "OnGlobalEvent_TriggerFsa", "fields": {"_globalEvent": {"asset": "events/passed.json"},
                    "_trigger": {"asset": "flow/win.json"}}},
                {"type": "OnLost_TriggerFsa", "fields": {"_trigger": {"asset": "flow/lose.json"}}}]}]}]})" +
           slots + "]}}";
}

// A level of `count` slots: its start 5 m ahead of its slot, checkpoints 20, 40 and 60 m ahead
// (the third nested in the second), and a finish.
inline std::string LoaderLevel(const std::string& name, int count, const char* type = "Normal") {
    return R"({"template": {"name": ")" + name + R"(", "components": [{"type": "LevelTrack", "fields": {
        "_playerOrigin": {"ref": "start"}, "_tracksCount": )" +
           std::to_string(count) + R"(, "_type": ")" + type +
           R"(", "_checkpointsOrigin": {"ref": "checkpoints"}}}],
      "children": [{"name": "Start", "id": "start", "position": [0, 0, 5]},
        {"name": "Checkpoints", "id": "checkpoints", "children": [
          {"name": "C0", "position": [0, 0, 20], "components": [{"type": "CheckpointTrigger"}]},
          {"name": "C1", "position": [0, 0, 40], "components": [{"type": "CheckpointTrigger"}],
           "children": [{"name": "C2", "position": [0, 0, 20], "components": [{"type": "CheckpointTrigger"}]}]}]}]}})";
}

class LevelLoaderTest : public ::testing::Test, protected SwitchTestTypes {
protected:
    LevelLoaderTest() {
        FileModelSerializer::SetDataFolder(saves.Path());
        CarSwitch::NextInitialCarIndex = 0;
        folder.Write("templates/car.json", kLoaderBody);
        folder.Write(
            "cars/car.json",
            R"({"asset": "CarConfig", "fields": {"_skins": [{"Template": {"asset": "templates/car.json"}}]}})");
        folder.Write(
            "cars/list.json",
            R"({"asset": "CarConfigList", "fields": {"_carConfigs": [{"asset": "cars/car.json"}]}})");
        for (const char* event : {"events/reload.json", "events/passed.json"})
            folder.Write(event, R"({"asset": "GlobalEvent"})");
        for (const char* trigger : {"flow/start.json", "flow/win.json", "flow/lose.json"})
            folder.Write(trigger, R"({"asset": "EasyTrigger"})");
        folder.Write("scenes/startup.json", kLoaderStartup);
        RegisterHeadlessSystems(world);
        world.RegisterScene("startup", world.GetContent().SceneBuilderFor("scenes/startup.json"));
        world.RegisterScene("game", world.GetContent().SceneBuilderFor("scenes/game.json"));
    }

    // The start-up scene, once: its context lives for the whole run.
    void Run() {
        if (running) return;
        running = true;
        world.LoadScene("startup");
    }

    // The levels (each a name and a slot count) and their sequence, read once per run.
    void WriteLevels(const std::vector<std::pair<std::string, int>>& levels) {
        std::string entries;
        for (const auto& [name, count] : levels) {
            folder.Write("levels/" + name + ".json", LoaderLevel(name, count));
            entries += std::string(entries.empty() ? "" : ", ") + "\"levels/" + name + ".json\"";
        }
        folder.Write("levels/sequence.json",
                     R"({"asset": "LevelSequence", "fields": {"_levelTemplates": [)" + entries + "]}}");
    }

    // Writes the levels (if any are given), starts the run if need be and loads the game scene; the loader
    // starts with the next frame.
    void Prepare(const std::vector<std::pair<std::string, int>>& levels, bool reloadOnFinish = false) {
        if (!levels.empty()) WriteLevels(levels);
        folder.Write("scenes/game.json", LoaderGameScene(reloadOnFinish));
        Run();
        world.LoadScene("game");
    }
    // Prepare, then the frame in which the loader starts.
    void Play(const std::vector<std::pair<std::string, int>>& levels, bool reloadOnFinish = false) {
        Prepare(levels, reloadOnFinish);
        Frame();
    }

    template <class T>
    T& Find() const {
        std::vector<Component*> found;
        world.FindObjectsOfType(TypeOf<T>(), found);
        if (found.empty()) throw std::logic_error("no component of that type is active");
        return dynamic_cast<T&>(*found.front());
    }
    template <class T>
    static T& Global() {
        Ref<T> found;
        if (!Di::TryResolveGlobally(found)) throw std::logic_error("no such service");
        return *found;
    }
    LevelLoader& Loader() const { return Find<LevelLoader>(); }
    GameObject& Slot(int i) const { return *Loader().Tracks()[static_cast<std::size_t>(i)].Parent; }
    CarSwitch& Switch(int i) const {
        return *Loader().Tracks()[static_cast<std::size_t>(i)].Car->GetComponent<CarSwitch>();
    }
    ICompositeRigidbody& Body(int i) const { return Switch(i).Car()->Get<ICompositeRigidbody>(); }
    bool WheelsOn(int i) const { return Switch(i).Car()->Get<ICarWheels>().Enabled(); }
    LevelTrack& Track(int i) const { return dynamic_cast<LevelTrack&>(*Loader().GetLevelTrack(i)); }

    void Frame() { world.Step(1.0 / 60.0); }

    TempDir saves;
    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    bool running = false;
};

} // namespace rl::test
