// Validating a folder that holds a chain of template files, each nesting the next (the hostile
// case that used to take quadratic time): every file is read, ordered and measured once, so the
// time per file stays flat from 1,000 files to 10,000. The chain is past the depth limit, so the
// validation ends in one error; each iteration validates with a fresh world.

#include "bench/support/bench_dir.h"
#include "engine/assets/content.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace rl {
namespace {

void WriteChain(const std::filesystem::path& folder, std::size_t length) {
    for (std::size_t i = 0; i + 1 < length; ++i)
        std::ofstream(folder / (std::to_string(i) + ".json"))
            << R"({"template": {"children": [{"template": ")" << i + 1 << R"(.json"}]}})";
    std::ofstream(folder / (std::to_string(length - 1) + ".json")) << R"({"template": {"name": "end"}})";
}

void BM_ValidateTemplateChain(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    bench::BenchDir folder;
    if (folder.Path().empty()) return state.SkipWithError("no temporary folder");
    WriteChain(folder.Path(), length);
    for (auto _ : state) {
        MemoryKeyValueStore store;
        World world({&store, nullptr, folder.Path()});
        const ContentErrors errors = world.GetContent().ValidateAll();
        if (errors.Total() != 1) return state.SkipWithError("expected the one error of the depth limit");
    }
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(length),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ValidateTemplateChain)->ArgName("files")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rl
