// The benchmark executable's main: the game's types are registered once, as the application does
// at start-up, before any benchmark runs.
#include "bench/support/bench_types.h"
#include "engine/core/log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    rl::bench::EnsureGameTypesRegistered();
    // Loading screens and loaders log as they go; the figures are what matters here.
    rl::log::Logger().set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
