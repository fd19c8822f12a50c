// Frames of a test track in the window at 1280x720, the way the speed goal is set: on Mesa's
// software renderer (llvmpipe) with two threads, under Xvfb:
//
//     LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/ridgeline_bench
//         --benchmark_filter=Render
//
// LP_NUM_THREADS is 2 unless it is set. A track 400 m long of road and grass with 300 props of the
// primitives' kinds, a sun with shadows, fog and sky; the camera drives along the road, so the shadow
// map follows it. Reported: frames per second (real time, vsync off) and draw calls per frame.
// Without a display it skips, saying why.

#include "engine/render/gl_renderer.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/windowed_systems.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace rl {
namespace {

constexpr float kTrackLength = 400.0f;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BuildTrack(World& world, Scene& scene) {
    const auto material = [&](const char* name, Color color, float smoothness) {
        Material& made = world.CreateAsset<Material>(name);
        made.color = color;
        made.smoothness = smoothness;
        return Ref<Material>(RefTo(made));
    };
    const Ref<Material> grass = material("grass", {0.42f, 0.6f, 0.31f, 1}, 0.0f);
    const Ref<Material> road = material("road", {0.36f, 0.37f, 0.4f, 1}, 0.0f);
    const Ref<Material> paint = material("paint", {0.95f, 0.94f, 0.9f, 1}, 0.1f);
    const Ref<Material> props[] = {material("crate", {0.88f, 0.53f, 0.23f, 1}, 0.3f),
                                   material("wall", {0.79f, 0.31f, 0.31f, 1}, 0.25f),
                                   material("ring", {0.23f, 0.63f, 0.88f, 1}, 0.7f)};
    Material& sky = world.CreateAsset<Material>("sky");
    sky.shader = MaterialShader::Sky;

    world.CreateHierarchy(scene, "Track", [&](GameObject& track) {
        const auto add = [&](const char* name, glm::vec3 position, PrimitiveMesh mesh, Ref<Material> look,
                             bool casts = true, glm::vec3 euler = glm::vec3(0.0f)) {
            GameObject& object = scene.CreateGameObject(name);
            object.SetParent(&track);
            object.SetLocalPosition(position);
            object.SetLocalRotation(glm::quat(glm::radians(euler)));
            object.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
                r.SetPrimitive(mesh);
                r.SetMaterials({look});
                r.SetCastsShadows(casts);
            });
        };
        GameObject& sun = scene.CreateGameObject("Sun");
        sun.SetParent(&track);
        sun.SetLocalRotation(glm::quat(glm::radians(glm::vec3(48, -35, 0))));
        sun.AddComponent<DirectionalLight>();
        GameObject& environment = scene.CreateGameObject("Environment");
        environment.SetParent(&track);
        environment.AddComponent<RenderEnvironment>([&](RenderEnvironment& e) {
            e.SetSky(RefTo(sky));
            e.SetFog({true, {0.83f, 0.88f, 0.92f, 1}, 30.0f, 220.0f});
        });
        add("Grass Left", {-32.25f, -0.5f, kTrackLength / 2}, {PrimitiveKind::Box, {55.5f, 1, kTrackLength}},
            grass, false);
        add("Grass Right", {32.25f, -0.5f, kTrackLength / 2}, {PrimitiveKind::Box, {55.5f, 1, kTrackLength}},
            grass, false);
        add("Road", {0, -0.5f, kTrackLength / 2}, {PrimitiveKind::Box, {9, 1, kTrackLength}}, road, false);
        for (int i = 0; i < 50; ++i)
            add("Stripe", {0, 0.01f, 4.0f + 8.0f * float(i)}, {PrimitiveKind::Box, {0.25f, 0.02f, 3}}, paint,
                false);
        // 300 props, every kind, on both sides of the road and across it.
        const PrimitiveMesh kinds[] = {
            {PrimitiveKind::Box, {1.2f, 1.2f, 1.2f}},   {PrimitiveKind::Sphere, {1.6f, 1.6f, 1.6f}},
            {PrimitiveKind::Cylinder, {0.4f, 5, 0.4f}}, {PrimitiveKind::Capsule, {0.5f, 1.2f, 0.5f}},
            {PrimitiveKind::Ramp, {4, 1.2f, 6}},        {PrimitiveKind::Wedge, {3, 1.5f, 5}},
            {PrimitiveKind::Torus, {6, 0.6f, 6}}};
        for (int i = 0; i < 300; ++i) {
            const PrimitiveMesh& kind = kinds[i % 7];
            const float side = (i % 3 == 0) ? -1.0f : (i % 3 == 1 ? 1.0f : 0.0f);
            const glm::vec3 at(side * (3.0f + float(i % 5)), kind.Size.y / 2,
                               6.0f + float(i) * (kTrackLength / 300.0f));
            add("Prop", at, kind, props[i % 3], true,
                glm::vec3(kind.Kind == PrimitiveKind::Torus ? 90.0f : 0.0f, float(i * 37 % 360), 0));
        }
    });
}

void BM_RenderTestTrack(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    WindowOptions options;
    options.vsync = false;
    std::string error;
    GlRenderer* renderer = RegisterWindowedSystems(world, options, error);
    if (!renderer) {
        state.SkipWithError(("no window to draw in: " + error).c_str());
        return;
    }
    world.RegisterScene("track", [&](Scene& scene) { BuildTrack(world, scene); });
    world.LoadScene("track");
    CameraView view = DefaultCameraView();
    // Shaders are compiled for the GPU when first drawn: a warm-up keeps that out of the figures.
    for (int i = 0; i < 10; ++i)
        world.Step(1.0 / 60.0);
    std::size_t drawCalls = 0;
    float along = 0.0f;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        along = along + 0.5f > kTrackLength - 60.0f ? 0.0f : along + 0.5f;
        view.pose.position.z = -14.0f + along;
        renderer->SetCameraView(view);
        world.Step(1.0 / 60.0);
        drawCalls += renderer->DrawCallsLastFrame();
    }
    // The renderer's threads' time with the main thread's: on a busy machine, what the frames would
    // take on two free cores is about half of this (the main thread's own is the CPU column).
    state.counters["processCpuMs"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] =
        benchmark::Counter(static_cast<double>(drawCalls), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = static_cast<double>(renderer->LastFrame().drawCount);
    state.SetLabel(renderer->Description());
}
BENCHMARK(BM_RenderTestTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
} // namespace rl
