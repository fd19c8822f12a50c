// From a new world to the game scene running: the start-up scene is read, the first level's
// template preloaded on the loader's thread, and the game scene read and let in, as at launch.

#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/startup/game_scenes.h"
#include "game/persistence/file_model_serializer.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace rl {
namespace {

void BM_StartupToGameScene(benchmark::State& state) {
    // The game scene keeps the skin record here, not in the user's data folder.
    const test::TempDir saves;
    FileModelSerializer::SetDataFolder(saves.Path());
    int64_t frames = 0;
    for (auto _ : state) {
        MemoryKeyValueStore store;
        World world({&store, nullptr, RIDGELINE_CONTENT_DIR});
        if (!StartGame(world).empty()) {
            state.SkipWithError("the start-up scene did not load");
            return;
        }
        // Frames run back to back; the loader's thread reads files meanwhile.
        while (!world.ActiveScene() || world.ActiveScene()->Name() != kGameScene) {
            world.Step(1.0 / 60.0);
            if (world.Time().frameCount > 100000) {
                state.SkipWithError("the game scene was not reached");
                return;
            }
        }
        frames += world.Time().frameCount;
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToGameScene)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rl
