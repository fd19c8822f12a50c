// Saving and loading a CarsData of 100 skins through the game's serializers (encoding plus the
// durable temporary-file, sync, rename and folder sync), next to the same durable write done with
// raw system calls on the same bytes in the same folder, so the serializers' own cost shows apart
// from the disk's; and the encodings alone, without the disk. The files go in a fresh folder under
// TMPDIR.

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_dir.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/xml_model_serializer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The codec alone, without the disk: what the CPU spends on encoding and decoding, and how many heap
// allocations one pass makes.
void CountAllocationsSince(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::alloc_counter::Count() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_EncodeModel(benchmark::State& state, ModelFileEncoding encoding) {
    const ModelCodec& codec = *FindModelCodec(TypeOf<CarsData>());
    const CarsData model = HundredSkins();
    const std::uint64_t before = bench::alloc_counter::Count();
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.encode(&model, encoding, nullptr));
    CountAllocationsSince(state, before);
}

void BM_DecodeModel(benchmark::State& state, ModelFileEncoding encoding) {
    const ModelCodec& codec = *FindModelCodec(TypeOf<CarsData>());
    const CarsData model = HundredSkins();
    const std::string bytes = codec.encode(&model, encoding, nullptr);
    const std::uint64_t before = bench::alloc_counter::Count();
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decode(bytes, encoding, nullptr));
    CountAllocationsSince(state, before);
}
BENCHMARK_CAPTURE(BM_EncodeModel, binary, ModelFileEncoding::Binary);
BENCHMARK_CAPTURE(BM_EncodeModel, xml, ModelFileEncoding::Xml);
BENCHMARK_CAPTURE(BM_DecodeModel, binary, ModelFileEncoding::Binary);
BENCHMARK_CAPTURE(BM_DecodeModel, xml, ModelFileEncoding::Xml);

// The system calls of a durable replace and nothing else, the plainest way with the same durability:
// write a temporary file of a unique name, with the file's mode, sync it, rename it over the file and
// sync the folder, with bytes encoded once beforehand. What the real write adds for writers that run
// at once, the folder lock and the scan for temporary files that killed writers left, is measured
// apart below.
bool RawDurableWrite(const std::filesystem::path& folder, const std::string& bytes) {
    const std::filesystem::path path = folder / "file.save";
    std::string temporary = (folder / "file.save.tmp-XXXXXX").string();
    const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0) return false;
    bool ok = ::fchmod(file, 0644) == 0;
    ok = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ok;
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

// What a durable write does on top of the raw one: lock the folder, look through it for temporary
// files of the target (here, as usually, there are none) and let the lock go, in a folder that holds
// the saved file.
void BM_DurableWriteLockAndScan(benchmark::State& state) {
    SerializerBench bench;
    const CarsData model = HundredSkins();
    if (!bench.Usable() ||
        !RawDurableWrite(
            bench.Folder(),
            FindModelCodec(TypeOf<CarsData>())->encode(&model, ModelFileEncoding::Binary, nullptr))) {
        state.SkipWithError("cannot make a folder with a file");
        return;
    }
    const std::string prefix = "file.save.tmp-";
    for (auto _ : state) {
        const int dir = ::open(bench.Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::flock(dir, LOCK_EX) != 0) {
            state.SkipWithError("cannot lock the folder");
            break;
        }
        int temporaries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(bench.Folder()))
            temporaries += entry.path().filename().string().starts_with(prefix);
        benchmark::DoNotOptimize(temporaries);
        ::close(dir);
    }
}
BENCHMARK(BM_DurableWriteLockAndScan);

} // namespace
} // namespace rl
