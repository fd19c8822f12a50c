#pragma once
// The game's sounds, made from code: a horn, an engine loop, a coin, a crash, a click and a short
// music loop. Each is synthesised the same way on every run (its noise comes from a generator of
// our own with a fixed seed), as mono 16-bit samples at kSampleRate, peaking just under full scale.
// The loops loop seamlessly: whatever rings past their end is folded back onto their start.
//
// tools/sound_synth/make_sounds.cpp writes them as WAV files into content/sounds (`make sounds`);
// a test checks that the files there are what this code makes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace rl::synth {

inline constexpr int kSampleRate = 22050;

struct MadeSound {
    std::string_view file; // its name in content/sounds
    std::vector<int16_t> (*make)();
};

std::span<const MadeSound> GameSounds();

// Two brassy notes together, held for 0.6 s.
std::vector<int16_t> Horn();
// One second of an idling engine, to loop and to pitch up with its speed.
std::vector<int16_t> EngineLoop();
// Two bright notes rising: a coin picked up.
std::vector<int16_t> Coin();
// A thump, a burst of noise and a metallic ring dying away.
std::vector<int16_t> Crash();
// A short tick for buttons.
std::vector<int16_t> Click();
// Four bars at 120 beats a minute (8 s) over C, G, A minor, F: bass, pad, arpeggio and drums.
std::vector<int16_t> MusicLoop();

} // namespace rl::synth
