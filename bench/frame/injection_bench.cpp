// One injection pass (Di::Inject over a level hierarchy) next to the same wiring written by hand,
// so that the framework's own cost per component shows, and whether a warm pass allocates.
//
// The scene: a services object (root container + a composition of three plain services, one of
// which takes another in its constructor), a level root carrying three components that the level's
// objects depend on, and below it sectors of ten clusters of ten props. Every object under the
// level root carries two components whose Construct takes the sibling component (Local), one of
// the level root's components (found from the injecting object through the hierarchy) and one
// service (Global). The hand-wired version walks the same tree, finds the sibling with
// GetComponent, takes the level component and the service from Refs it looked up once (as the
// pass finds each of them once and keeps it for the rest of the pass), and calls the same
// Construct.

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_types.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/container_builder.h"
#include "game/frame/dependency_container_base.h"
#include "game/frame/di.h"
#include "game/frame/injection.h"
#include "game/frame/root_dependency_container.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace rl {
namespace {

// [SECTION] Global services: plain classes, made by the composition below.

class PhysicsWorld {
public:
    float gravity = -9.81f;
};

class AudioMixer {
public:
    float volume = 1.0f;
};

class Telemetry {
public:
    explicit Telemetry(Ref<PhysicsWorld> world)
        : physics(world) {}
    Ref<PhysicsWorld> physics;
};

class BenchServices final : public DependencyContainerBase {
public:
    static void Reflect(TypeBuilder<BenchServices>& t) { t.Base<DependencyContainerBase>(); }

protected:
    void ComposeDependencies(ContainerBuilder& builder) override {
        builder.Register<PhysicsWorld>().Register<AudioMixer>().Register<Telemetry>();
    }
};

// [SECTION] Components of the level root, found by the level's objects through the hierarchy.

class TrackSurface final : public Component {
public:
    float grip = 1.0f;
};

class RaceClock final : public Component {
public:
    double elapsed = 0.0;
};

class WeatherState final : public Component {
public:
    float rain = 0.0f;
};

// [SECTION] The level's components.

// What the hand-wired walk holds, looked up once: the services and the level root's components.
struct HandHeld {
    Ref<PhysicsWorld> physics;
    Ref<AudioMixer> audio;
    Ref<Telemetry> telemetry;
    Ref<TrackSurface> surface;
    Ref<RaceClock> clock;
    Ref<WeatherState> weather;

    template <class G>
    Ref<G> Get() const {
        if constexpr (std::is_same_v<G, PhysicsWorld>)
            return physics;
        else if constexpr (std::is_same_v<G, AudioMixer>)
            return audio;
        else if constexpr (std::is_same_v<G, Telemetry>)
            return telemetry;
        else if constexpr (std::is_same_v<G, TrackSurface>)
            return surface;
        else if constexpr (std::is_same_v<G, RaceClock>)
            return clock;
        else
            return weather;
    }
};

template <class T>
Ref<T> RefOrNull(T* component) {
    return component ? Ref<T>(component, component->Id()) : Ref<T>();
}

// The common face of the level's components, for the hand-wired walk and for validation.
class WiredPart : public Component {
public:
    virtual void WireByHand(const HandHeld& held) = 0;
    // What the last Construct received: Local, Parent, Global.
    virtual std::array<const void*, 3> Wired() const = 0;
    // Forgets what Construct received, so that a check sees only what the next wiring sets.
    virtual void Unwire() = 0;

    static void Reflect(TypeBuilder<WiredPart>& t) { t.Base<Component>(); }
};

// The storage and the hand wiring of a component whose Construct takes (L local, P parent, G global).
template <class Self, class L, class P, class G>
class Part : public WiredPart {
public:
    void WireByHand(const HandHeld& held) override {
        static_cast<Self*>(this)->Construct(RefOrNull(GetGameObject().GetComponent<L>()), held.Get<P>(),
                                            held.Get<G>());
    }
    std::array<const void*, 3> Wired() const override { return {_local.Get(), _parent.Get(), _global.Get()}; }
    void Unwire() override { Store({}, {}, {}); }

protected:
    void Store(Ref<L> local, Ref<P> parent, Ref<G> global) {
        _local = local;
        _parent = parent;
        _global = global;
    }

private:
    Ref<L> _local;
    Ref<P> _parent;
    Ref<G> _global;
};

class SectorStreamer;
class SectorLighting;
class ClusterSpawner;
class ClusterBounds;
class PropBody;
class PropSound;

class SectorStreamer final : public Part<SectorStreamer, SectorLighting, WeatherState, Telemetry> {
public:
    void Construct(Ref<SectorLighting> lighting, Ref<WeatherState> weather, Ref<Telemetry> telemetry) {
        Store(lighting, weather, telemetry);
    }
};

class SectorLighting final : public Part<SectorLighting, SectorStreamer, WeatherState, AudioMixer> {
public:
    void Construct(Ref<SectorStreamer> streamer, Ref<WeatherState> weather, Ref<AudioMixer> audio) {
        Store(streamer, weather, audio);
    }
};

class ClusterSpawner final : public Part<ClusterSpawner, ClusterBounds, RaceClock, Telemetry> {
public:
    void Construct(Ref<ClusterBounds> bounds, Ref<RaceClock> clock, Ref<Telemetry> telemetry) {
        Store(bounds, clock, telemetry);
    }
};

class ClusterBounds final : public Part<ClusterBounds, ClusterSpawner, TrackSurface, PhysicsWorld> {
public:
    void Construct(Ref<ClusterSpawner> spawner, Ref<TrackSurface> surface, Ref<PhysicsWorld> physics) {
        Store(spawner, surface, physics);
    }
};

class PropBody final : public Part<PropBody, PropSound, TrackSurface, PhysicsWorld> {
public:
    void Construct(Ref<PropSound> sound, Ref<TrackSurface> surface, Ref<PhysicsWorld> physics) {
        Store(sound, surface, physics);
    }
};

class PropSound final : public Part<PropSound, PropBody, RaceClock, AudioMixer> {
public:
    void Construct(Ref<PropBody> body, Ref<RaceClock> clock, Ref<AudioMixer> audio) {
        Store(body, clock, audio);
    }
};

void RegisterBenchTypes() {
    static bool registered = false;
    if (registered) return;
    bench::EnsureGameTypesRegistered();
    registered = true;
    DefineType<PhysicsWorld>("BenchPhysicsWorld").Constructor<>();
    DefineType<AudioMixer>("BenchAudioMixer").Constructor<>();
    DefineType<Telemetry>("BenchTelemetry").Constructor<Ref<PhysicsWorld>>();
    DefineType<BenchServices>("BenchServices");
    DefineType<TrackSurface>("BenchTrackSurface").Base<Component>();
    DefineType<RaceClock>("BenchRaceClock").Base<Component>();
    DefineType<WeatherState>("BenchWeatherState").Base<Component>();
    DefineType<WiredPart>("BenchWiredPart");
    DefineType<SectorStreamer>("BenchSectorStreamer").Base<WiredPart>().Construct(&SectorStreamer::Construct);
    DefineType<SectorLighting>("BenchSectorLighting").Base<WiredPart>().Construct(&SectorLighting::Construct);
    DefineType<ClusterSpawner>("BenchClusterSpawner").Base<WiredPart>().Construct(&ClusterSpawner::Construct);
    DefineType<ClusterBounds>("BenchClusterBounds").Base<WiredPart>().Construct(&ClusterBounds::Construct);
    DefineType<PropBody>("BenchPropBody").Base<WiredPart>().Construct(&PropBody::Construct);
    DefineType<PropSound>("BenchPropSound").Base<WiredPart>().Construct(&PropSound::Construct);
}

// [SECTION] The scene.

constexpr int kClustersPerSector = 10;
constexpr int kPropsPerCluster = 10;

template <class A, class B>
void AddPair(GameObject& object) {
    object.AddComponent<A>();
    object.AddComponent<B>();
}

// A world with the services object and a level of `components` injected components (two per
// object, so an odd count is rounded down), filled sector by sector in hierarchy order.
class BenchScene {
public:
    explicit BenchScene(int components) {
        RegisterBenchTypes();
        _world.RegisterScene("bench", [](Scene&) {});
        _world.LoadScene("bench");
        Scene& scene = *_world.ActiveScene();
        _world.CreateHierarchy(scene, "Services", [](GameObject& services) {
            services.AddComponent<RootDependencyContainer>();
            services.AddComponent<BenchServices>();
        });
        _level = &_world.CreateHierarchy(scene, "Level", [&](GameObject& level) {
            level.AddComponent<TrackSurface>();
            level.AddComponent<RaceClock>();
            level.AddComponent<WeatherState>();
            int objectsLeft = components / 2;
            while (objectsLeft > 0) {
                GameObject& sector = scene.CreateGameObject("Sector", &level);
                AddPair<SectorStreamer, SectorLighting>(sector);
                --objectsLeft;
                for (int c = 0; c < kClustersPerSector && objectsLeft > 0; ++c) {
                    GameObject& cluster = scene.CreateGameObject("Cluster", &sector);
                    AddPair<ClusterSpawner, ClusterBounds>(cluster);
                    --objectsLeft;
                    for (int p = 0; p < kPropsPerCluster && objectsLeft > 0; ++p) {
                        GameObject& prop = scene.CreateGameObject("Prop", &cluster);
                        // Alternate the order so that the sibling is found first on half the objects.
                        if (p % 2 == 0)
                            AddPair<PropBody, PropSound>(prop);
                        else
                            AddPair<PropSound, PropBody>(prop);
                        --objectsLeft;
                    }
                }
            }
        });
        Di::TryResolveGlobally(_held.physics);
        Di::TryResolveGlobally(_held.audio);
        Di::TryResolveGlobally(_held.telemetry);
        _held.surface = RefOrNull(_level->GetComponent<TrackSurface>());
        _held.clock = RefOrNull(_level->GetComponent<RaceClock>());
        _held.weather = RefOrNull(_level->GetComponent<WeatherState>());
        CollectParts(*_level);
    }

    GameObject& Level() { return *_level; }
    const HandHeld& Held() const { return _held; }
    const std::vector<WiredPart*>& Parts() const { return _parts; }

    // What each part received, in hierarchy order.
    std::vector<std::array<const void*, 3>> Snapshot() const {
        std::vector<std::array<const void*, 3>> wired;
        wired.reserve(_parts.size());
        for (const WiredPart* part : _parts)
            wired.push_back(part->Wired());
        return wired;
    }

private:
    void CollectParts(GameObject& object) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i)
            if (auto* part = dynamic_cast<WiredPart*>(&object.ComponentAt(i))) _parts.push_back(part);
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            CollectParts(object.Child(i));
    }

    MemoryKeyValueStore _store;
    World _world{WorldServices{&_store, nullptr, {}}};
    GameObject* _level = nullptr;
    HandHeld _held;
    std::vector<WiredPart*> _parts;
};

// [SECTION] Hand wiring.

// Finds every component that needs wiring the way the pass does (by its registered type) and
// wires it with direct lookups.
void WireByHand(GameObject& object, const HandHeld& held, TypeId partType) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (IsAssignable(component.Type(), partType)) static_cast<WiredPart&>(component).WireByHand(held);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        WireByHand(object.Child(i), held, partType);
}

// [SECTION] Checks and counters.

void ClearWiring(const BenchScene& scene) {
    for (WiredPart* part : scene.Parts())
        part->Unwire();
}

// After a pass: every part received three live references, and the same ones as hand wiring finds.
bool Validate(benchmark::State& state, BenchScene& scene) {
    const auto& parts = scene.Parts();
    std::vector<AffectedComponent> affected;
    Injection::GetAffectedComponents(scene.Level(), {}, affected);
    if (affected.size() != parts.size()) {
        state.SkipWithError(("the pass affects " + std::to_string(affected.size()) +
                             " components, the level has " + std::to_string(parts.size()) + " to wire")
                                .c_str());
        return false;
    }
    ClearWiring(scene);
    Di::Inject(scene.Level(), DependencySources::All);
    std::vector<std::array<const void*, 3>> byPass = scene.Snapshot();
    ClearWiring(scene);
    WireByHand(scene.Level(), scene.Held(), TypeOf<WiredPart>());
    std::vector<std::array<const void*, 3>> byHand = scene.Snapshot();
    static const char* const kRoles[] = {"Local", "Parent", "Global"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t r = 0; r < 3; ++r) {
            const Component& part = *parts[i];
            if (!byPass[i][r] || !byHand[i][r] || byPass[i][r] != byHand[i][r]) {
                state.SkipWithError((part.DisplayName() + " #" + std::to_string(i) + ": " + kRoles[r] +
                                     " dependency " + (byPass[i][r] ? "set" : "null") + " by the pass, " +
                                     (byHand[i][r] ? "set" : "null") + " by hand" +
                                     (byPass[i][r] && byHand[i][r] ? ", but they differ" : ""))
                                        .c_str());
                return false;
            }
        }
    }
    return true;
}

// A zero count means something only if the counting operator new is the one in use.
bool AllocationCounterIsLive(benchmark::State& state) {
    std::uint64_t before = bench::alloc_counter::Count();
    auto* probe = new int(1);
    benchmark::DoNotOptimize(probe);
    delete probe;
    if (bench::alloc_counter::Count() != before) return true;
    state.SkipWithError("the allocation counter did not see an allocation: operator new is not replaced");
    return false;
}

void SetCounters(benchmark::State& state, std::size_t components, std::uint64_t allocations) {
    state.counters["components"] = static_cast<double>(components);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // N per pass as an inverted rate is seconds per component; the console shows it as "...ns".
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(components),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// [SECTION] Benchmarks.

void BM_InjectionPass(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    if (!AllocationCounterIsLive(state) || !Validate(state, scene)) return;
    Injection::WarmUp(scene.Level());
    Di::Inject(scene.Level(), DependencySources::All);

    std::uint64_t before = bench::alloc_counter::Count();
    for (auto _ : state) {
        Di::Inject(scene.Level(), DependencySources::All);
        benchmark::ClobberMemory();
    }
    SetCounters(state, scene.Parts().size(), bench::alloc_counter::Count() - before);
}

void BM_HandWiring(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)));
    if (!AllocationCounterIsLive(state) || !Validate(state, scene)) return;
    const HandHeld& held = scene.Held();
    TypeId partType = TypeOf<WiredPart>();
    WireByHand(scene.Level(), held, partType);

    std::uint64_t before = bench::alloc_counter::Count();
    for (auto _ : state) {
        WireByHand(scene.Level(), held, partType);
        benchmark::ClobberMemory();
    }
    SetCounters(state, scene.Parts().size(), bench::alloc_counter::Count() - before);
}

BENCHMARK(BM_InjectionPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWiring)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
