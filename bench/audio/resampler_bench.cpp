// What one sound costs the audio thread: a buffer of the device's (1024 frames, about 21 ms at
// 48 kHz) resampled from a clip at a pitch that is no simple ratio, then ramped to a new gain, as
// the mixer's effect does for each sound each buffer. `voices_in_budget` is how many sounds one
// core could render in the buffer's real time.

#include "engine/audio/resampler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace rl {
namespace {

void BM_RenderOneVoiceBuffer(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    std::vector<int16_t> clip(std::size_t(22050 * channels));
    for (std::size_t i = 0; i < clip.size(); ++i)
        clip[i] =
            static_cast<int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * double(i) / 22050.0));
    std::vector<int16_t> out(1024 * 2);
    const double step = 1.37 * 22050.0 / 48000.0;
    double position = 0.0;
    float gain = 0.5f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Resample({clip, channels}, PastTheEnd::Wrap, step, position, out);
        ApplyGainRamp(out, gain, 1.0f - gain);
        gain = 1.0f - gain;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double bufferSeconds = 1024.0 / 48000.0;
    state.counters["voices_in_budget"] = bufferSeconds * double(state.iterations()) / elapsed;
}
BENCHMARK(BM_RenderOneVoiceBuffer)->Arg(1)->Arg(2);

} // namespace
} // namespace rl
