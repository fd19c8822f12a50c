// Instantiating a level-sized template next to building the same hierarchy in code, to keep the
// template path within 1.2 times the cost of direct calls and independent of how many templates
// are loaded.
//
// The level: a root with a Resolver, 10 sectors of 49 props (500 objects below the root), each
// carrying a prop, a sensor and a score component (1,500) with a few plain fields and references to
// one another: a prop points at the previous prop, a sensor at its sector object and at two props,
// a score is injected with its own object's prop. The template is generated as JSON in a temporary
// folder and loaded once; each iteration instantiates it (or builds it in code) into the scene,
// then destroys it outside the timing.

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_dir.h"
#include "bench/support/bench_types.h"
#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/resolver.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rl {
namespace {

class LevelProp final : public Component {
public:
    float mass = 1.0f;
    int32_t variant = 0;
    glm::vec3 tint{1.0f};
    Ref<LevelProp> neighbour;
};

class LevelSensor final : public Component {
public:
    float range = 5.0f;
    bool armed = false;
    Ref<GameObject> target;
    std::vector<Ref<LevelProp>> watched;
};

class LevelScore final : public Component {
public:
    void Construct(Ref<LevelProp> given) { prop = given; }
    int32_t points = 0;
    std::string tag;
    Ref<LevelProp> prop;
};

void RegisterInstantiateBenchTypes() {
    static const bool once = [] {
        bench::EnsureGameTypesRegistered();
        DefineType<LevelProp>("BenchLevelProp")
            .Base<Component>()
            .Field("mass", &LevelProp::mass)
            .Field("variant", &LevelProp::variant)
            .Field("tint", &LevelProp::tint)
            .Field("neighbour", &LevelProp::neighbour);
        DefineType<LevelSensor>("BenchLevelSensor")
            .Base<Component>()
            .Field("range", &LevelSensor::range)
            .Field("armed", &LevelSensor::armed)
            .Field("target", &LevelSensor::target)
            .Field("watched", &LevelSensor::watched);
        DefineType<LevelScore>("BenchLevelScore")
            .Base<Component>()
            .Construct(&LevelScore::Construct)
            .Field("points", &LevelScore::points)
            .Field("tag", &LevelScore::tag);
        return true;
    }();
    (void)once;
}

// [SECTION] The level, described once for both builds.

constexpr int kSectors = 10;
constexpr int kPropsPerSector = 49;

// One object below the root: a sector (prop == -1) or a prop of a sector.
struct Placement {
    int sector = 0;
    int prop = -1;

    bool IsSector() const { return prop < 0; }
    std::string Name() const {
        return IsSector() ? fmt::format("Sector {}", sector) : fmt::format("Prop {}.{}", sector, prop);
    }
    std::string Id() const {
        return IsSector() ? fmt::format("s{}", sector) : fmt::format("p{}_{}", sector, prop);
    }
    glm::vec3 Position() const {
        return IsSector() ? glm::vec3(100.0f * sector, 0.0f, 0.0f)
                          : glm::vec3(2.0f * prop, 0.0f, float(prop % 7));
    }
    float Mass() const { return 1.0f + 0.5f * float(prop + 1); }
    int32_t Variant() const { return (sector * 31 + prop) % 5; }
    glm::vec3 Tint() const { return {0.1f * float(sector), 0.5f, 0.01f * float(prop + 1)}; }
    float Range() const { return IsSector() ? 50.0f : 5.0f + float(prop % 3); }
    bool Armed() const { return prop % 2 == 0; }
    int32_t Points() const { return IsSector() ? 0 : 10 * (prop % 4 + 1); }
    std::string Tag() const { return IsSector() ? "sector" : "pickup"; }
    // The placement whose prop component this one's prop points at; none for a sector.
    std::string NeighbourId() const {
        return IsSector() ? "" : prop == 0 ? Placement{sector, -1}.Id() : Placement{sector, prop - 1}.Id();
    }
};

using Json = nlohmann::ordered_json;

Json RefJson(const std::string& id) {
    return id.empty() ? Json(nullptr) : Json{{"ref", id}};
}

Json ObjectJson(const Placement& at, const std::string& sectorId) {
    const std::string id = at.Id();
    const glm::vec3 p = at.Position();
    const glm::vec3 t = at.Tint();
    Json object = {{"name", at.Name()}, {"id", id}, {"position", {p.x, p.y, p.z}}};
    object["components"] = Json::array(
        {{{"type", "BenchLevelProp"},
          {"id", id + "_prop"},
          {"fields",
           {{"mass", at.Mass()},
            {"variant", at.Variant()},
            {"tint", {t.x, t.y, t.z}},
            {"neighbour", RefJson(at.IsSector() ? "" : at.NeighbourId() + "_prop")}}}},
         {{"type", "BenchLevelSensor"},
          {"fields",
           {{"range", at.Range()},
            {"armed", at.Armed()},
            {"target", RefJson(at.IsSector() ? "level" : sectorId)},
            {"watched", at.IsSector() ? Json::array({RefJson(id + "_prop")})
                                      : Json::array({RefJson(id + "_prop"), RefJson(sectorId + "_prop")})}}}},
         {{"type", "BenchLevelScore"}, {"fields", {{"points", at.Points()}, {"tag", at.Tag()}}}}});
    return object;
}

std::string LevelJson(const std::string& name) {
    Json sectors = Json::array();
    for (int s = 0; s < kSectors; ++s) {
        const Placement sector{s, -1};
        Json object = ObjectJson(sector, "");
        object["children"] = Json::array();
        for (int p = 0; p < kPropsPerSector; ++p)
            object["children"].push_back(ObjectJson({s, p}, sector.Id()));
        sectors.push_back(std::move(object));
    }
    Json root = {{"name", name}, {"id", "level"}, {"components", Json::array({{{"type", "Resolver"}}})}};
    root["children"] = std::move(sectors);
    return Json{{"template", std::move(root)}}.dump();
}

std::string LevelFile(int index) {
    return fmt::format("levels/level_{:02}.json", index);
}

// The content folder with level_00.json ... level_50.json, written once per run and removed when
// the run ends; empty when no folder could be made.
const std::filesystem::path& LevelFolder() {
    static const bench::BenchDir folder;
    static const bool written = [] {
        if (folder.Path().empty()) return false;
        std::filesystem::create_directories(folder.Path() / "levels");
        for (int i = 0; i <= 50; ++i)
            std::ofstream(folder.Path() / LevelFile(i)) << LevelJson("Level");
        return true;
    }();
    (void)written;
    return folder.Path();
}

// [SECTION] The same level by direct calls.

void AddParts(GameObject& object, const Placement& at, LevelProp* neighbour, GameObject& target,
              LevelProp* sectorProp) {
    object.SetLocalPosition(at.Position());
    auto& prop = object.AddComponent<LevelProp>();
    prop.mass = at.Mass();
    prop.variant = at.Variant();
    prop.tint = at.Tint();
    if (neighbour) prop.neighbour = RefTo(*neighbour);
    auto& sensor = object.AddComponent<LevelSensor>();
    sensor.range = at.Range();
    sensor.armed = at.Armed();
    sensor.target = RefTo(target);
    // At its final size, as the template's copy of the list is made.
    sensor.watched.reserve(sectorProp ? 2 : 1);
    sensor.watched.push_back(RefTo(prop));
    if (sectorProp) sensor.watched.push_back(RefTo(*sectorProp));
    auto& score = object.AddComponent<LevelScore>();
    score.points = at.Points();
    score.tag = at.Tag();
}

GameObject& BuildLevelInCode(World& world, Scene& scene) {
    return world.CreateHierarchy(scene, "Level", [&](GameObject& level) {
        level.AddComponent<Resolver>();
        for (int s = 0; s < kSectors; ++s) {
            const Placement at{s, -1};
            GameObject& sector = scene.CreateGameObject(at.Name(), &level);
            AddParts(sector, at, nullptr, level, nullptr);
            LevelProp* sectorProp = sector.GetComponent<LevelProp>();
            LevelProp* previous = sectorProp;
            for (int p = 0; p < kPropsPerSector; ++p) {
                const Placement propAt{s, p};
                GameObject& prop = scene.CreateGameObject(propAt.Name(), &sector);
                AddParts(prop, propAt, previous, sector, sectorProp);
                previous = prop.GetComponent<LevelProp>();
            }
        }
    });
}

// [SECTION] Checks.

std::string OwnerName(const Component* component) {
    return component ? component->GetGameObject().Name() : "-";
}

// Both builds give the same hierarchy: names, placement, components, values and what the
// references point at (by the name of the object they belong to).
bool SameLevel(const GameObject& a, const GameObject& b) {
    if (a.Name() != b.Name() || a.LocalPosition() != b.LocalPosition() || a.ChildCount() != b.ChildCount() ||
        a.ComponentCount() != b.ComponentCount())
        return false;
    const auto* propA = a.GetComponent<LevelProp>();
    const auto* propB = b.GetComponent<LevelProp>();
    if (propA) {
        const auto* sensorA = a.GetComponent<LevelSensor>();
        const auto* sensorB = b.GetComponent<LevelSensor>();
        const auto* scoreA = a.GetComponent<LevelScore>();
        const auto* scoreB = b.GetComponent<LevelScore>();
        if (!propB || !sensorA || !sensorB || !scoreA || !scoreB) return false;
        if (propA->mass != propB->mass || propA->variant != propB->variant || propA->tint != propB->tint ||
            OwnerName(propA->neighbour.Get()) != OwnerName(propB->neighbour.Get()))
            return false;
        if (sensorA->range != sensorB->range || sensorA->armed != sensorB->armed ||
            sensorA->target->Name() != sensorB->target->Name() ||
            sensorA->watched.size() != sensorB->watched.size())
            return false;
        for (std::size_t i = 0; i < sensorA->watched.size(); ++i)
            if (OwnerName(sensorA->watched[i].Get()) != OwnerName(sensorB->watched[i].Get())) return false;
        if (scoreA->points != scoreB->points || scoreA->tag != scoreB->tag ||
            OwnerName(scoreA->prop.Get()) != OwnerName(scoreB->prop.Get()) || scoreA->prop.Get() != propA)
            return false;
        // Each clone points into itself, never at the other build.
        if (sensorA->watched[0].Get() != propA) return false;
    }
    for (std::size_t i = 0; i < a.ChildCount(); ++i)
        if (!SameLevel(a.Child(i), b.Child(i))) return false;
    return true;
}

void CountParts(const GameObject& object, std::size_t& objects, std::size_t& components) {
    ++objects;
    components += object.ComponentCount();
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CountParts(object.Child(i), objects, components);
}

// [SECTION] Benchmarks.

class LevelWorld {
public:
    LevelWorld() {
        _world.RegisterScene("bench", [](Scene&) {});
        _world.LoadScene("bench");
    }

    World& GetWorld() { return _world; }
    Scene& GetScene() { return *_world.ActiveScene(); }
    Content& GetContent() { return _world.GetContent(); }

    // Instantiates (or builds) and then destroys the level outside the timing.
    template <class Make>
    void Run(benchmark::State& state, Make&& make) {
        std::uint64_t allocations = 0;
        std::size_t objects = 0;
        std::size_t components = 0;
        for (auto _ : state) {
            const std::uint64_t before = bench::alloc_counter::Count();
            GameObject& level = make();
            allocations += bench::alloc_counter::Count() - before;
            state.PauseTiming();
            if (objects == 0) CountParts(level, objects, components);
            _world.Destroy(level);
            _world.Step(0.0);
            state.ResumeTiming();
        }
        state.counters["objects"] = static_cast<double>(objects);
        state.counters["components"] = static_cast<double>(components);
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }

private:
    // Types first: the world's content is made with the world.
    static WorldServices Services(IKeyValueStore& store) {
        RegisterInstantiateBenchTypes();
        WorldServices services;
        services.keyValues = &store;
        services.contentRoot = LevelFolder();
        return services;
    }

    MemoryKeyValueStore _store;
    World _world{Services(_store)};
};

Template* LoadLevel(benchmark::State& state, Content& content, int index) {
    std::vector<ContentError> errors;
    Template* level = content.LoadTemplate(LevelFile(index), errors);
    if (!level)
        state.SkipWithError(
            ("loading failed: " + (errors.empty() ? std::string() : errors.front().ToString())).c_str());
    return level;
}

// Other levels loaded before, so that an instance is seen not to cost more with more templates
// loaded; the code build gets the same loads, so that both run with the same heap.
bool LoadOtherLevels(benchmark::State& state, Content& content) {
    for (int i = 1; i <= state.range(0); ++i)
        if (!LoadLevel(state, content, i)) return false;
    return true;
}

void BM_InstantiateLevel(benchmark::State& state) {
    if (LevelFolder().empty()) return state.SkipWithError("no temporary folder");
    LevelWorld bench;
    if (!LoadOtherLevels(state, bench.GetContent())) return;
    Template* level = LoadLevel(state, bench.GetContent(), 0);
    if (!level) return;
    GameObject& fromTemplate = level->Instantiate(bench.GetWorld(), bench.GetScene());
    GameObject& inCode = BuildLevelInCode(bench.GetWorld(), bench.GetScene());
    if (!SameLevel(fromTemplate, inCode))
        return state.SkipWithError("the template and the code build differ");
    bench.GetWorld().Destroy(fromTemplate);
    bench.GetWorld().Destroy(inCode);
    bench.GetWorld().Step(0.0);
    bench.Run(state, [&]() -> GameObject& { return level->Instantiate(bench.GetWorld(), bench.GetScene()); });
}
BENCHMARK(BM_InstantiateLevel)->ArgName("loadedBefore")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_BuildLevelInCode(benchmark::State& state) {
    if (LevelFolder().empty()) return state.SkipWithError("no temporary folder");
    LevelWorld bench;
    if (!LoadOtherLevels(state, bench.GetContent())) return;
    bench.Run(state, [&]() -> GameObject& { return BuildLevelInCode(bench.GetWorld(), bench.GetScene()); });
}
BENCHMARK(BM_BuildLevelInCode)->ArgName("loadedBefore")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
