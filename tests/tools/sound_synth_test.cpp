// The sounds in content/sounds are the ones tools/sound_synth makes, byte for byte: the files
// shipped are reproducible from the code, and a change to either without the other is caught.

#include "tools/sound_synth/synth.h"
#include "tools/sound_synth/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rl::test {
namespace {

std::vector<uint8_t> ReadShipped(std::string_view file) {
    std::ifstream in(std::filesystem::path(RIDGELINE_CONTENT_DIR) / "sounds" / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundSynthTest, TheShippedSoundsAreWhatTheSynthesiserMakes) {
    for (const synth::MadeSound& sound : synth::GameSounds()) {
        SCOPED_TRACE(std::string(sound.file));
        const std::vector<int16_t> samples = sound.make();
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(synth::EncodeWav(samples, synth::kSampleRate, 1), ReadShipped(sound.file))
            << "run `make sounds` after changing tools/sound_synth";
    }
}

TEST(SoundSynthTest, EachRunMakesTheSameSamples) {
    for (const synth::MadeSound& sound : synth::GameSounds()) {
        SCOPED_TRACE(std::string(sound.file));
        EXPECT_EQ(sound.make(), sound.make());
    }
}

} // namespace
} // namespace rl::test
