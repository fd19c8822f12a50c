// What a playing clip costs the main thread per new picture: the game's tutorial clip (160x90,
// MPEG-4) decoded and converted to RGBA a frame at a time, rewinding at its end as a looping clip
// does; and opening it, which the loader's worker does once per clip.

#include "engine/video/video_decoder.h"
#include "engine/video/video_file.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace rl {
namespace {

constexpr const char* kClip = "videos/tutorial_drive.mkv";

void BM_DecodeTutorialFrame(benchmark::State& state) {
    VideoDecoder decoder(ReadVideoFile(RIDGELINE_CONTENT_DIR, kClip));
    std::vector<uint8_t> rgba(std::size_t(decoder.Width()) * std::size_t(decoder.Height()) * 4);
    for (auto _ : state) {
        if (!decoder.NextFrameTime()) decoder.Rewind();
        decoder.Advance();
        decoder.ConvertCurrent(rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_DecodeTutorialFrame)->Unit(benchmark::kMicrosecond);

void BM_OpenTutorialClip(benchmark::State& state) {
    const VideoFileBytes file = ReadVideoFile(RIDGELINE_CONTENT_DIR, kClip);
    for (auto _ : state) {
        VideoDecoder decoder(file);
        benchmark::DoNotOptimize(decoder.NextFrameTime());
    }
}
BENCHMARK(BM_OpenTutorialClip)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rl
