#pragma once
// PNG and JPEG images, decoded to 8-bit RGBA. Decoding is refused before any pixel memory is taken
// when the file's declared size passes the limits below, so a hostile file of a few bytes cannot
// make the loader allocate gigabytes.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rl {

inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096; // 64 MiB of RGBA

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows from the top, 4 bytes a pixel

    // The pixel at column x, row y (from the top left); the caller keeps both inside the image.
    std::array<uint8_t, 4> PixelAt(int x, int y) const;
};

// Throws ImportError when the bytes are not a PNG or JPEG image within the limits.
ImageData DecodeImage(std::span<const uint8_t> file);

} // namespace rl
