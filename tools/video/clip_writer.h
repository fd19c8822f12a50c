#pragma once
// Writes video clips from pictures a program draws, through FFmpeg's encoders: the game's own
// clips (make_tutorial_clip) and the clips the tests play. The container comes from the file's
// extension (.mkv, .webm: the ones the game plays); the output is the same bytes for the same pictures and
// settings on the same FFmpeg.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace rl::tools {

struct ClipSettings {
    int width = 160;
    int height = 90;
    int framesPerSecond = 30;
    int frameCount = 90;
    // An FFmpeg encoder: "mpeg4" (small, lossy), "ffv1" (lossless: kept as RGB, so every pixel
    // decodes as it was drawn, with a checksum on every slice), "mjpeg".
    std::string codec = "mpeg4";
    // Bits per second for a lossy encoder; 0 leaves it to the encoder.
    int64_t bitRate = 0;
};

// Draws frame `index` (0 first) into `rgba`, width * height pixels of red, green, blue and alpha,
// rows from the top.
using DrawFrame = std::function<void(int index, std::span<uint8_t> rgba)>;

// Throws std::runtime_error naming the file when it cannot be written.
void WriteClip(const std::filesystem::path& file, const ClipSettings& settings, const DrawFrame& draw);

} // namespace rl::tools
