// Draws the game's icon, a road winding over a ridge under an evening sky, as a square RGBA PNG:
//
//     ridgeline_draw_icon OUT.png SIZE
//
// The picture is a function of the point in the unit square, sampled 4x4 times per pixel, so every
// size is drawn from the same shapes with smooth edges instead of being scaled from one bitmap.
// Exits 0 when the file is written, 1 when it cannot be, 2 for bad arguments.

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Rgba kSkyTop{0.16f, 0.29f, 0.62f, 1};
constexpr Rgba kSkyLow{0.98f, 0.66f, 0.38f, 1};
constexpr Rgba kSun{1.00f, 0.93f, 0.66f, 1};
constexpr Rgba kFarRidge{0.36f, 0.27f, 0.50f, 1};
constexpr Rgba kNearRidge{0.18f, 0.45f, 0.26f, 1};
constexpr Rgba kRoad{0.20f, 0.22f, 0.26f, 1};
constexpr Rgba kRoadEdge{0.93f, 0.93f, 0.90f, 1};
constexpr Rgba kCentreLine{1.00f, 0.80f, 0.20f, 1};

// Inside a square with rounded corners (radius 0.18 of the side), as launchers show icons.
bool InsideTile(float x, float y) {
    constexpr float r = 0.18f;
    const float dx = std::max({r - x, x - (1 - r), 0.0f});
    const float dy = std::max({r - y, y - (1 - r), 0.0f});
    return dx * dx + dy * dy <= r * r;
}

float FarRidge(float x) {
    return 0.50f + 0.07f * std::sin(x * 9.0f + 0.6f) + 0.03f * std::sin(x * 23.0f);
}
float NearRidge(float x) {
    return 0.64f + 0.06f * std::sin(x * 6.0f + 2.2f) + 0.02f * std::sin(x * 17.0f + 1.0f);
}

// x and y from the top left corner, 0 to 1.
Rgba Colour(float x, float y) {
    if (!InsideTile(x, y)) return {};
    Rgba colour = Mix(kSkyTop, kSkyLow, std::clamp(y / 0.62f, 0.0f, 1.0f));
    const float sunX = x - 0.70f, sunY = y - 0.34f;
    if (sunX * sunX + sunY * sunY < 0.11f * 0.11f) colour = kSun;
    if (y > FarRidge(x)) colour = kFarRidge;
    if (y > NearRidge(x)) colour = Mix(kNearRidge, Rgba{0.10f, 0.30f, 0.16f, 1}, (y - NearRidge(x)) / 0.4f);
    // The road: from the bottom edge up to the near ridge's crest at x = 0.5, narrowing with
    // distance and swinging from side to side.
    const float top = NearRidge(0.5f);
    if (y > top) {
        const float near = (y - top) / (1 - top); // 0 at the crest, 1 at the bottom
        const float centre = 0.5f + 0.16f * std::sin((1 - near) * 5.0f) * near;
        const float half = 0.015f + 0.22f * near;
        const float across = std::abs(x - centre) / half;
        if (across < 1) {
            colour = across > 0.86f ? kRoadEdge : kRoad;
            const bool dash = std::fmod(std::sqrt(near) * 9.0f, 1.0f) < 0.55f;
            if (across < 0.07f && dash) colour = kCentreLine;
        }
    }
    return colour;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png SIZE\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "%s: SIZE must be a whole number from 16 to 1024, not '%s'\n", argv[0], argv[2]);
        return 2;
    }
    constexpr int kSamples = 4;
    const int side = static_cast<int>(size);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            // Colours are averaged weighted by coverage, so edges against the transparent corners
            // keep their colour instead of darkening.
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c =
                        Colour((px + (sx + 0.5f) / kSamples) / side, (py + (sy + 0.5f) / kSamples) / side);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const float alpha = sum.a / (kSamples * kSamples);
            const std::array<float, 4> out = {sum.a > 0 ? sum.r / sum.a : 0, sum.a > 0 ? sum.g / sum.a : 0,
                                              sum.a > 0 ? sum.b / sum.a : 0, alpha};
            for (int channel = 0; channel < 4; ++channel)
                pixels[(static_cast<std::size_t>(py) * side + px) * 4 + channel] =
                    static_cast<uint8_t>(std::lround(std::clamp(out[channel], 0.0f, 1.0f) * 255.0f));
        }
    }
    if (!stbi_write_png(argv[1], side, side, 4, pixels.data(), side * 4)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
