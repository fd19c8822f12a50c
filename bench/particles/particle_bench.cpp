// Frames of a world whose particle systems hold 10,000 live particles, the figure an effect-heavy
// moment of a level comes to: the whole frame is timed, the simulation and the particles written
// out for drawing being nearly all of it.
//
// Steady: 10,000 a second, each living a second, so that a frame both emits and retires about 167
// of them, in world space as trails are. Held: 10,000 from one burst that outlive the run, in local
// space, so that each frame moves every one and writes it out through the emitter's transform.

#include "bench/support/bench_dir.h"
#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace rl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void RunFrames(benchmark::State& state, const std::string& fields) {
    bench::BenchDir dir;
    if (dir.Path().empty()) return state.SkipWithError("cannot make a temporary folder");
    std::filesystem::create_directories(dir.Path() / "templates");
    std::ofstream(dir.Path() / "templates/effect.json")
        << R"({"template": {"name": "Effect", "components": [{"type": "ParticleSystem", "fields": {)"
        << fields
        << R"(, "_maxParticles": 10000, "_playOnAwake": true, "_coneAngle": 40, "_gravityModifier": 0.5,
              "_sizeOverLifetime": [{"t": 0, "v": 1}, {"t": 1, "v": 0}],
              "_colorOverLifetime": [{"t": 0, "c": "#FFD080"}, {"t": 1, "c": [1, 0.3, 0, 0]}]}}]}})";
    MemoryKeyValueStore store;
    World world({&store, nullptr, dir.Path()});
    world.RegisterScene("bench", [](Scene&) {});
    world.LoadScene("bench");
    std::vector<ContentError> errors;
    Template* effect = world.GetContent().LoadTemplate("templates/effect.json", errors);
    if (!effect) return state.SkipWithError("the effect's template does not load");
    GameObject& object = effect->Instantiate(world, *world.ActiveScene());
    auto& particles = *object.GetComponent<ParticleSystem>();
    // A second of frames, so that the steady stream is full before the timing starts.
    for (int i = 0; i < 61; ++i)
        world.Step(kFrame);
    float x = 0.0f;
    for (auto _ : state) {
        object.SetPosition(glm::vec3(x += 0.1f, 0.0f, 0.0f)); // a moving emitter, as on a vehicle
        world.Step(kFrame);
        benchmark::DoNotOptimize(particles.LiveParticles().data());
    }
    state.counters["live"] = static_cast<double>(particles.ParticleCount());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles.ParticleCount()));
}

void BM_ParticlesSteady10k(benchmark::State& state) {
    RunFrames(state, R"("_looping": true, "_duration": 5, "_emissionRate": 10000, "_startLifetime": 1,
                        "_simulationSpace": "World")");
}
BENCHMARK(BM_ParticlesSteady10k)->Unit(benchmark::kMicrosecond);

void BM_ParticlesHeld10k(benchmark::State& state) {
    RunFrames(state, R"("_duration": 100000, "_emissionRate": 0, "_startLifetime": 100000,
                        "_bursts": [{"time": 0, "count": 10000}], "_simulationSpace": "Local")");
}
BENCHMARK(BM_ParticlesHeld10k)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
