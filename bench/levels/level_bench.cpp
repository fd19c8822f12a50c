// The game scene playing level 01 on its four track slots, headless, from the game's own content:
// how long a level takes from the reload that ends the previous attempt to its first playable
// frame, next to copying the same template into a scene (what the load cannot do with less), and
// what one frame of the race costs once the four vehicles drive.
//
// Each benchmark starts the game as the application does (start-up scene, loading screen, game
// scene) and lets the first load finish, so the level template cache is warm, as it is in play
// from the second attempt on: the current and the next level's templates are loaded.

#include "bench/support/bench_dir.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/template.h"
#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_state_data.h"
#include "game/frame/global_event_handler.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_template_cache.h"
#include "game/persistence/file_model_serializer.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "tests/support/scripted_input.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Level 01, the first of the level sequence, on four slots.
constexpr int kLevelIndex = 0;
const AssetReference kLevelTemplate{"templates/levels/level_01.json"};
const AssetReference kNextLevelTemplate{"templates/levels/level_02.json"};
constexpr int kSlots = 4;
// Far more than any load takes; only keeps a broken content folder from hanging the run.
constexpr int kMaxFrames = 3000;

template <class T>
T* FindOne(World& world) {
    std::vector<Component*> found;
    world.FindObjectsOfType(TypeOf<T>(), found);
    return found.size() == 1 ? static_cast<T*>(found[0]) : nullptr;
}

// Whether the loader of the scene being loaded has raised Loaded yet.
struct LoadWatch {
    bool loaded = false;
    void OnLoaded() { loaded = true; }
};

// A headless game world with the game scene playing level 01 on every slot, its cache warm.
class LevelWorld {
public:
    // Empty when the level is ready; else what went wrong, for the benchmark to skip with.
    std::string Start() {
        if (_saves.Path().empty()) return "no temporary folder for the game's records";
        // The game scene keeps the skin record here, not in the user's data folder.
        FileModelSerializer::SetDataFolder(_saves.Path());
        _store.SetInt("NextLevelIndex", kLevelIndex);
        RegisterHeadlessSystems(_world);
        _input = &_world.AddSystem(std::make_unique<test::ScriptedInput>());
        if (!StartGame(_world).empty()) return "the start-up scene did not load";
        // The loading screen hands over once the loader's thread has read the level and the scene.
        for (int frame = 0; !InGameScene(); ++frame) {
            if (frame == kMaxFrames) return "the game scene was not reached";
            _world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!StepUntilLoaded()) return "the level did not load";
        auto* cache = FindOne<LevelTemplateCache>(_world);
        if (!cache || !cache->Holds(kLevelTemplate)) return "level 01 is not in the template cache";
        // The next level's template was asked for by the load; waited for here, as a player who
        // taps after a moment would have it.
        cache->Get(kNextLevelTemplate);
        if (Loader().ActiveTrackCount() != kSlots) return "level 01 does not use four slots";
        return {};
    }

    // The reload that ends an attempt, as the level's end calls it; the new scene's loader is
    // watched from here on.
    void Reload() { Loader().Reload(); }
    void WatchLoader() {
        _watch.loaded = false;
        _loader = FindOne<LevelLoader>(_world);
        if (_loader) _loader->Loaded().Add(GlobalEventHandler::Bind<&LoadWatch::OnLoaded>(_watch));
    }
    // Frames until the watched loader has raised Loaded, that frame included; false when it never
    // did. Answers the frames stepped through `frames`.
    bool StepUntilLoaded(int* frames = nullptr) {
        if (!_loader) WatchLoader();
        int stepped = 0;
        while (!_watch.loaded && stepped < kMaxFrames) {
            _world.Step(kFrame);
            ++stepped;
        }
        if (frames) *frames = stepped;
        return _watch.loaded;
    }

    // Starts the race as the tap does and holds the drive forward on every vehicle.
    void StartRace() {
        _input->Hold(1.0f, 0.0f);
        Loader().Activate();
        _flowStates = FindOne<EasyStateData>(_world);
        _flow = _flowStates ? _flowStates->GetComponent<EasyFsa>() : nullptr;
    }
    // How far slot 0's vehicle is along its track (the tracks run along +z).
    float SlotZeroDistance() const {
        const TrackData& slot = _loader->Tracks().front();
        const auto* body = slot.Car ? slot.Car->GetComponent<ICompositeRigidbody>() : nullptr;
        return body ? body->PrimaryPosition().z : 0.0f;
    }
    // Whether the game flow of the race started last is in its gameplay state: nobody has won or
    // lost yet.
    bool InGameplay() const { return _flow && _flow->CurrentState() == _flowStates->GameplayState(); }

    LevelLoader& Loader() { return *_loader; }
    World& GetWorld() { return _world; }
    const Template& LevelTemplate() { return FindOne<LevelTemplateCache>(_world)->Get(kLevelTemplate); }

private:
    bool InGameScene() const { return _world.ActiveScene() && _world.ActiveScene()->Name() == kGameScene; }

    bench::BenchDir _saves;
    MemoryKeyValueStore _store;
    World _world{{&_store, nullptr, RIDGELINE_CONTENT_DIR}};
    test::ScriptedInput* _input = nullptr;
    LevelLoader* _loader = nullptr;
    LoadWatch _watch;
    EasyStateData* _flowStates = nullptr;
    EasyFsa* _flow = nullptr;
};

// From LevelLoader::Reload (the whole game scene read and built again) to the end of the frame in
// which the new loader raised Loaded: the four copies made, their vehicles placed.
void BM_LoadLevel4Slots(benchmark::State& state) {
    LevelWorld level;
    if (const std::string error = level.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    int64_t frames = 0;
    for (auto _ : state) {
        level.Reload();
        state.PauseTiming();
        level.WatchLoader();
        state.ResumeTiming();
        int stepped = 0;
        if (!level.StepUntilLoaded(&stepped)) return state.SkipWithError("the reloaded level did not load");
        frames += stepped;
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadLevel4Slots)->Unit(benchmark::kMicrosecond);

// The same cached template copied into the game scene `copies` times with nothing around it: the
// load's floor. One copy is the template itself; four are what the load makes.
void BM_InstantiateLevel(benchmark::State& state) {
    LevelWorld level;
    if (const std::string error = level.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    World& world = level.GetWorld();
    const Template& levelTemplate = level.LevelTemplate();
    std::vector<GameObject*> made;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i)
            made.push_back(&levelTemplate.Instantiate(world, *world.ActiveScene()));
        state.PauseTiming();
        for (GameObject* copy : made)
            world.Destroy(*copy);
        made.clear();
        world.Step(0.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLevel)->ArgName("copies")->Arg(1)->Arg(kSlots)->Unit(benchmark::kMicrosecond);

// One frame of the race on four slots: physics, components and the game flow, the vehicles
// driving forward. An attempt that leaves gameplay (a finish, a loss) or has run kAttemptFrames is
// started again outside the timing, so every timed frame is one of a race under way.
void BM_HeadlessFrame4Slots(benchmark::State& state) {
    constexpr int kAttemptFrames = 600;
    LevelWorld level;
    if (const std::string error = level.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    level.StartRace();
    float start = level.SlotZeroDistance();
    double driven = 0.0;
    int attemptFrames = 0;
    int64_t attempts = 1;
    for (auto _ : state) {
        level.GetWorld().Step(kFrame);
        const bool racing = level.InGameplay();
        if (++attemptFrames < kAttemptFrames && racing) continue;
        state.PauseTiming();
        if (attemptFrames == 1) return state.SkipWithError("the race did not start");
        driven += level.SlotZeroDistance() - start;
        level.Reload();
        level.WatchLoader();
        if (!level.StepUntilLoaded()) return state.SkipWithError("the reloaded level did not load");
        level.StartRace();
        start = level.SlotZeroDistance();
        attemptFrames = 0;
        ++attempts;
        state.ResumeTiming();
    }
    driven += level.SlotZeroDistance() - start;
    state.counters["attempts"] = static_cast<double>(attempts);
    // Metres slot 0's vehicle drove along its track in an attempt: the race was under way.
    state.counters["metres"] = driven / static_cast<double>(attempts);
}
BENCHMARK(BM_HeadlessFrame4Slots)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
