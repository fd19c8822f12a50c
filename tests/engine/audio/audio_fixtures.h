#pragma once
// Sounds made in code for the audio tests, and a world whose audio is the SDL mixer on SDL's dummy
// driver, which mixes in real time as a device would: the tests go through the whole mixing path,
// audio thread included, and wait (never time) for what that thread does.

#include "engine/assets/import/imported_assets.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/core/clock.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tools/sound_synth/wav_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace rl::test {

// `seconds` of a sine at `hz`, mono, at half of full scale.
inline std::vector<int16_t> SineSamples(double hz, double seconds, int rate) {
    std::vector<int16_t> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate)));
    return samples;
}

inline std::shared_ptr<const SoundData> Sine(double hz, double seconds, int rate = 48000) {
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = rate;
    sound->channels = 1;
    sound->samples = SineSamples(hz, seconds, rate);
    return sound;
}

// A Sound or Music asset of the world, named by `path`, as the import store would make it.
inline Sound& MakeSound(World& world, const std::string& path, std::shared_ptr<const SoundData> data) {
    Sound& sound = world.CreateAsset<Sound>(path);
    ImportAccess::SetData(sound, std::move(data));
    return sound;
}

inline Music& MakeMusic(World& world, const std::string& path, double hz, double seconds) {
    Music& music = world.CreateAsset<Music>(path);
    ImportAccess::SetData(music, std::make_shared<const MusicData>(
                                     OpenMusic(synth::EncodeWav(SineSamples(hz, seconds, 22050), 22050, 1))));
    return music;
}

// Checks `done` until it holds, for at most five seconds of real time: the audio thread works at
// the device's pace. Answers whether it came to hold.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets the audio thread mix a few buffers (about 20 ms each).
inline void LetTheDeviceMix() {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

// The SDL mixer on the dummy driver, whatever the environment asks for.
inline void UseTheDummyAudioDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

class MixerWorldTest : public ::testing::Test {
protected:
    MixerWorldTest() {
        UseTheDummyAudioDriver();
        audio = &world.AddSystem(std::make_unique<SdlMixerAudio>(world));
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        world.Tick(); // the clock's first reading: Tick counts from here
    }

    GameObject& Build(const std::string& name, const std::function<void(GameObject&)>& build) {
        return world.CreateHierarchy(*world.ActiveScene(), name, build);
    }

    // `seconds` of real time through the clock, as the game's loop runs them: a frame, or frames of
    // a tenth of a second for more (Tick counts a longer frame as a third of a second).
    void Tick(double seconds) {
        do {
            const double frame = std::min(seconds, 0.1);
            clock.Advance(frame);
            world.Tick();
            seconds -= frame;
        } while (seconds > 1e-9);
    }

    MemoryKeyValueStore store;
    ManualClock clock;
    World world{{&store, &clock, {}}};
    SdlMixerAudio* audio = nullptr;
};

} // namespace rl::test
