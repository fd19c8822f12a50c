// A frame of the tween system with 1,000 tweens running, about what a busy level's coins, doors,
// platforms and screens come to: moves, Euler turns and scales of objects, plain values, and
// looping sequences of moves. Only the tweens' pass is timed (the system's hook, on a frame time
// set by hand), so that nothing of the other systems shows in the figure or in the count of heap
// allocations a frame makes, which should be 0 once the pool is warm.

#include "bench/support/alloc_counter.h"
#include "engine/headless_systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace rl {
namespace {

void BM_Tween1000(benchmark::State& state) {
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    RegisterHeadlessSystems(world);
    world.RegisterScene("bench", [](Scene&) {});
    world.LoadScene("bench");
    TweenSystem& tweens = TweenSystem::Of(world);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 800; ++i)
        objects.push_back(&world.ActiveScene()->CreateGameObject("Object"));
    std::vector<float> values(200, 0.0f);
    for (int i = 0; i < 200; ++i) {
        MoveTo(*objects[i], glm::vec3(0, 2, 0), 1.0 + i * 0.01)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(EaseType::InOutSine);
        RotateEulerTo(*objects[200 + i], glm::vec3(0, 6.28f, 0), 2.0, Space::Local)
            .SetLoops(-1)
            .SetEase(EaseType::Linear);
        ScaleTo(*objects[400 + i], glm::vec3(1.2f), 0.5)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(EaseType::OutBack);
        TweenFloat(
            world, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.8)
            .SetLoops(-1, LoopType::Incremental);
    }
    for (int i = 0; i < 100; ++i) // 100 sequences of two moves: 200 tweens
        MakeSequence(world)
            .Append(MoveTo(*objects[600 + 2 * i], glm::vec3(1, 0, 0), 0.5))
            .Join(MoveTo(*objects[601 + 2 * i], glm::vec3(-1, 0, 0), 0.5))
            .AppendInterval(0.2)
            .SetLoops(-1, LoopType::Yoyo);
    world.Time().deltaTime = 1.0 / 60.0;
    world.Time().unscaledDeltaTime = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) // a second of frames: every tween started, every loop turned
        tweens.OnAdvanceTweens(world);

    const std::uint64_t before = bench::alloc_counter::Count();
    for (auto _ : state) {
        tweens.OnAdvanceTweens(world);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::alloc_counter::Count() - before), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = static_cast<double>(tweens.Count() - 100); // the sequences themselves aside
}
BENCHMARK(BM_Tween1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
