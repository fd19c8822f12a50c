// Feeds arbitrary bytes to the video decoder as a clip's file: it is played through, every frame
// converted, then rewound and played through again. An ImportError is the only acceptable refusal,
// and whatever plays must be what the decoder promises: a picture within the limits, frames that
// never go back in time, and the same first frame after a rewind.

#include "engine/assets/import/import_error.h"
#include "engine/video/video_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

// Frames a pass plays at most: enough to reach the end of any seed, few enough to stay quick.
constexpr int kMaxFrames = 200;

void PlayThrough(rl::VideoDecoder& decoder, std::vector<uint8_t>& rgba) {
    double previous = 0.0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        const std::optional<double> next = decoder.NextFrameTime();
        if (!next) return;
        Require(*next >= previous);
        decoder.Advance();
        Require(decoder.CurrentFrameEnd() > *next);
        decoder.ConvertCurrent(rgba);
        previous = *next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        rl::VideoDecoder decoder(std::make_shared<const std::vector<uint8_t>>(data, data + size));
        Require(decoder.Width() > 0 && decoder.Height() > 0);
        Require(decoder.Width() <= rl::kMaxVideoSide && decoder.Height() <= rl::kMaxVideoSide);
        Require(decoder.NextFrameTime() == 0.0);
        std::vector<uint8_t> rgba(std::size_t(decoder.Width()) * std::size_t(decoder.Height()) * 4);
        PlayThrough(decoder, rgba);
        decoder.Rewind();
        Require(decoder.NextFrameTime() == 0.0);
        PlayThrough(decoder, rgba);
    } catch (const rl::ImportError&) {
    }
    return 0;
}
