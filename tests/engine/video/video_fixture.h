#pragma once
// A world on a manual clock reading a content folder of its own, with the video system, and clips
// written for the tests: frame i of a clip is a flat colour whose red is 10 i + 5, in lossless
// FFV1, so that a picture says which frame it is.

#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/video/video_system.h"
#include "tests/support/temp_content.h"
#include "tools/video/clip_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {

inline constexpr int kTestClipFramesPerSecond = 8;

inline tools::ClipSettings TestClip(int frames) {
    tools::ClipSettings settings;
    settings.width = 16;
    settings.height = 8;
    settings.framesPerSecond = kTestClipFramesPerSecond;
    settings.frameCount = frames;
    settings.codec = "ffv1";
    return settings;
}

// A test clip at content path `path` under `root`; answers the file.
inline std::filesystem::path WriteTestClip(const std::filesystem::path& root, const std::string& path,
                                           const tools::ClipSettings& settings) {
    const std::filesystem::path file = root / path;
    std::filesystem::create_directories(file.parent_path());
    tools::WriteClip(file, settings, [](int index, std::span<uint8_t> rgba) {
        for (std::size_t at = 0; at < rgba.size(); at += 4) {
            rgba[at] = uint8_t(10 * index + 5);
            rgba[at + 1] = uint8_t(200 - 5 * index);
            rgba[at + 2] = uint8_t(at);
            rgba[at + 3] = 255;
        }
    });
    return file;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& root, const std::string& path,
                       const std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class VideoTest : public ::testing::Test {
protected:
    static constexpr int kFramesPerSecond = kTestClipFramesPerSecond;
    // A sixteenth of a second, which adds up without rounding: a clip of 8 frames ends after 16.
    static constexpr double kTick = 1.0 / 16.0;

    VideoTest() { world.Tick(); } // the first Tick counts no time; later ones count the clock's

    std::filesystem::path WriteClip(const std::string& path, const tools::ClipSettings& settings) const {
        return WriteTestClip(content.Root(), path, settings);
    }
    std::filesystem::path WriteClip(const std::string& path, int frames) const {
        return WriteClip(path, TestClip(frames));
    }
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
        test::WriteBytes(content.Root(), path, bytes);
    }

    // Open, with the file read and the first picture shown.
    VideoHandle OpenLoaded(const std::string& path, VideoTime time = VideoTime::Game, bool loop = false) {
        const VideoHandle clip = video.Open(path, time, loop);
        video.WaitUntilLoaded(clip);
        Tick(0.0);
        return clip;
    }

    void Tick(double seconds) {
        clock.Advance(seconds);
        world.Tick();
    }

    // Which frame of a test clip is on show, from its first pixel's red; -1 with no picture.
    int ShownFrame(VideoHandle clip) const {
        const VideoFrame frame = video.Frame(clip);
        if (frame.rgba.empty()) return -1;
        return (frame.rgba[0] - 5) / 10;
    }

    TempContent content;
    ManualClock clock;
    MemoryKeyValueStore store;
    World world{{&store, &clock, content.Root()}};
    VideoSystem& video = world.AddSystem(std::make_unique<VideoSystem>(world));
};

} // namespace rl::test
