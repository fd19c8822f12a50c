// Draws the driving tutorial's clip and writes it: a car rolling over the ridges to the right while
// the floating joystick beside it is pushed the same way, so that a player sees what the stick
// does before touching it. 160x90 at 30 frames a second for three seconds, in MPEG-4: small enough
// to ship in content/ and to decode on any machine.
//
//     make_tutorial_clip content/videos/tutorial_drive.mkv

#include "tools/video/clip_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kFramesPerSecond = 30;
constexpr int kFrames = 3 * kFramesPerSecond;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Canvas {
public:
    explicit Canvas(std::span<uint8_t> rgba)
        : _rgba(rgba) {}

    void Put(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* pixel = _rgba.data() + (std::size_t(y) * kWidth + std::size_t(x)) * 4;
        pixel[0] = Byte(colour.r);
        pixel[1] = Byte(colour.g);
        pixel[2] = Byte(colour.b);
        pixel[3] = 255;
    }

    void Disc(double cx, double cy, double radius, Rgb colour) {
        for (int y = int(cy - radius); y <= int(cy + radius) + 1; ++y)
            for (int x = int(cx - radius); x <= int(cx + radius) + 1; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Put(x, y, colour);
    }

    void Ring(double cx, double cy, double radius, double thickness, Rgb colour) {
        for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
            for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
                if (std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) <= thickness / 2)
                    Put(x, y, colour);
    }

    void Box(double left, double top, double width, double height, Rgb colour) {
        for (int y = int(top); y < int(top + height); ++y)
            for (int x = int(left); x < int(left + width); ++x)
                Put(x, y, colour);
    }

private:
    static uint8_t Byte(double value) { return uint8_t(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5); }

    std::span<uint8_t> _rgba;
};

// The height of the ground (pixels from the top) at `x` of the world, which scrolls by.
double Ridge(double x) {
    return 64.0 + 6.0 * std::sin(x * 0.045) + 3.0 * std::sin(x * 0.13 + 1.0);
}

void DrawFrame(int index, std::span<uint8_t> rgba) {
    Canvas canvas(rgba);
    const double t = double(index) / kFrames; // 0 to 1 over the clip
    // The stick is pushed over the first third, held, and let go for the last sixth.
    const double push =
        std::clamp(t * 3.0, 0.0, 1.0) * (t > 5.0 / 6.0 ? std::max(0.0, (1.0 - t) * 6.0) : 1.0);
    const double scroll = 120.0 * t * (0.3 + 0.7 * push);

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double ground = Ridge(x + scroll);
            if (y < ground)
                canvas.Put(x, y, Mix({0.55, 0.78, 0.98}, {0.95, 0.85, 0.70}, y / ground));
            else
                canvas.Put(x, y,
                           Mix({0.35, 0.62, 0.28}, {0.22, 0.42, 0.18}, (y - ground) / (kHeight - ground)));
        }

    // The car: a body riding on the higher of its two wheels, which follow the ground.
    const double carX = 70.0;
    const double spin = scroll * 0.4;
    double highestWheel = kHeight;
    for (const double side : {-7.0, 7.0}) {
        const double wheelY = Ridge(carX + side + scroll) - 3.0;
        highestWheel = std::min(highestWheel, wheelY);
        canvas.Disc(carX + side, wheelY, 3.2, {0.12, 0.12, 0.14});
        canvas.Put(int(carX + side + 2 * std::cos(spin)), int(wheelY + 2 * std::sin(spin)), {0.7, 0.7, 0.7});
    }
    canvas.Box(carX - 11, highestWheel - 7, 22, 6, {0.85, 0.18, 0.15});
    canvas.Box(carX - 5, highestWheel - 11, 11, 4, {0.95, 0.35, 0.25});

    // The floating joystick, its knob pushed to the right, and the progress of the clip.
    const double stickX = 26.0, stickY = 26.0;
    canvas.Ring(stickX, stickY, 13.0, 2.0, {1.0, 1.0, 1.0});
    canvas.Disc(stickX + 9.0 * push, stickY + std::sin(t * 6 * kPi) * push, 6.0, {1.0, 0.92, 0.35});
    canvas.Box(0, kHeight - 2, kWidth * t, 2, {1.0, 1.0, 1.0});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT (a .mkv file)\n", argv[0]);
        return 2;
    }
    try {
        rl::tools::ClipSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.framesPerSecond = kFramesPerSecond;
        settings.frameCount = kFrames;
        settings.codec = "mpeg4";
        settings.bitRate = 300'000;
        rl::tools::WriteClip(argv[1], settings, &DrawFrame);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
