// Saving and loading a CarsData of 100 skins through the game's serializers (encoding plus the
// durable temporary-file, sync, rename and folder sync), next to the same durable write done with
// raw system calls on the same bytes in the same folder, so the serializers' own cost shows apart
// from the disk's. The files go in a fresh folder under TMPDIR.

#include "bench/support/bench_dir.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/xml_model_serializer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rl {
namespace {

CarsData HundredSkins() {
    CarsData model;
    for (int i = 0; i < 100; ++i)
        model.OwnedSkins.push_back({"car-" + std::to_string(i / 4), i % 4});
    for (int i = 0; i < 25; ++i)
        model.ActiveSkins.push_back({"car-" + std::to_string(i), i % 4});
    return model;
}

// A world holding one serializer whose file is in a folder of its own, removed afterwards.
class SerializerBench {
public:
    SerializerBench() {
        FileModelSerializer::SetDataFolder(_folder.Path());
        _world.RegisterScene("bench", [](Scene&) {});
        _world.LoadScene("bench");
    }
    SerializerBench(const SerializerBench&) = delete;
    SerializerBench& operator=(const SerializerBench&) = delete;

    bool Usable() const { return !_folder.Path().empty(); }
    const std::filesystem::path& Folder() const { return _folder.Path(); }

    template <class Serializer>
    ModelSerializer& Make() {
        ModelSerializer* serializer = nullptr;
        _world.CreateHierarchy(*_world.ActiveScene(), "cars",
                               [&](GameObject& object) { serializer = &object.AddComponent<Serializer>(); });
        serializer->SetUp(TypeOf<CarsData>());
        return *serializer;
    }

private:
    bench::BenchDir _folder;
    MemoryKeyValueStore _store;
    World _world{{&_store, nullptr, {}}};
};

template <class Serializer>
void BM_SaveModel(benchmark::State& state) {
    SerializerBench bench;
    if (!bench.Usable()) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    ModelSerializer& serializer = bench.Make<Serializer>();
    const CarsData model = HundredSkins();
    for (auto _ : state)
        serializer.Serialize(&model);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(bench.Folder() / "file.save"));
}

template <class Serializer>
void BM_LoadModel(benchmark::State& state) {
    SerializerBench bench;
    if (!bench.Usable()) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    ModelSerializer& serializer = bench.Make<Serializer>();
    const CarsData model = HundredSkins();
    serializer.Serialize(&model);
    for (auto _ : state) {
        std::any loaded;
        if (!serializer.TryDeserialize(loaded)) {
            state.SkipWithError("the model does not load");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_SaveModelBinary(benchmark::State& state) {
    BM_SaveModel<BinaryModelSerializer>(state);
}
void BM_SaveModelXml(benchmark::State& state) {
    BM_SaveModel<XmlModelSerializer>(state);
}
void BM_LoadModelBinary(benchmark::State& state) {
    BM_LoadModel<BinaryModelSerializer>(state);
}
void BM_LoadModelXml(benchmark::State& state) {
    BM_LoadModel<XmlModelSerializer>(state);
}
// The time is the disk's sync, not the CPU's.
BENCHMARK(BM_SaveModelBinary)->UseRealTime();
BENCHMARK(BM_SaveModelXml)->UseRealTime();
BENCHMARK(BM_LoadModelBinary)->UseRealTime();
BENCHMARK(BM_LoadModelXml)->UseRealTime();

// The system calls of a durable replace and nothing else: write a temporary file, sync it, rename
// it over the file and sync the folder, with bytes encoded once beforehand.
bool RawDurableWrite(const std::filesystem::path& folder, const std::string& bytes) {
    const std::filesystem::path path = folder / "file.save";
    const std::filesystem::path temporary = folder / "file.save.tmp";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    bool ok = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(file) == 0 && ok;
    ok = ::close(file) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return ok;
}

void BM_RawDurableWrite(benchmark::State& state, ModelFileEncoding encoding) {
    SerializerBench bench;
    if (!bench.Usable()) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    const CarsData model = HundredSkins();
    const std::string bytes = FindModelCodec(TypeOf<CarsData>())->encode(&model, encoding, nullptr);
    for (auto _ : state) {
        if (!RawDurableWrite(bench.Folder(), bytes)) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK_CAPTURE(BM_RawDurableWrite, binary, ModelFileEncoding::Binary)->UseRealTime();
BENCHMARK_CAPTURE(BM_RawDurableWrite, xml, ModelFileEncoding::Xml)->UseRealTime();

} // namespace
} // namespace rl
