#include "tools/sound_synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace rl::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Just under full scale, so that resampling between two peaks never clips.
constexpr double kPeak = 0.89;

// A xorshift generator: the same noise from the same seed everywhere, unlike std's distributions.
class Noise {
public:
    explicit Noise(uint32_t seed)
        : _state(seed) {}
    // -1 to 1.
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return double(_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t _state;
};

// A one-pole low-pass filter: `amount` 0 to 1, the share of each step the output moves.
class LowPass {
public:
    explicit LowPass(double amount)
        : _amount(amount) {}
    double operator()(double in) { return _value += _amount * (in - _value); }

private:
    double _amount;
    double _value = 0.0;
};

double MidiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double Seconds(std::size_t frame) {
    return double(frame) / kSampleRate;
}

// A band-limited sawtooth's first `harmonics` partials, each 1/k^`slope` loud.
double Harmonics(double phase, int harmonics, double slope) {
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        sum += std::sin(phase * k) / std::pow(double(k), slope);
    return sum;
}

// Odd partials only: a soft square.
double OddHarmonics(double phase, int partials) {
    double sum = 0.0;
    for (int k = 1; k <= 2 * partials - 1; k += 2)
        sum += std::sin(phase * k) / k;
    return sum;
}

// A linear rise over `attack` s, then flat, then a linear fall over the last `release` s of `length`.
double AttackRelease(double t, double attack, double release, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    return std::min({1.0, t / attack, (length - t) / release});
}

// Scales the mix so that its loudest sample is kPeak of full scale.
std::vector<int16_t> ToSamples(const std::vector<double>& mix) {
    double peak = 0.0;
    for (double value : mix)
        peak = std::max(peak, std::abs(value));
    const double scale = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;
    std::vector<int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [scale](double value) { return static_cast<int16_t>(std::lround(value * scale)); });
    return samples;
}

// A loop's buffer: what is added past its end wraps round to its start, so that a note ringing
// over the loop point carries on into the next time round.
class LoopBuffer {
public:
    explicit LoopBuffer(std::size_t frames)
        : _mix(frames, 0.0) {}
    void Add(std::size_t frame, double value) { _mix[frame % _mix.size()] += value; }
    const std::vector<double>& Mix() const { return _mix; }

private:
    std::vector<double> _mix;
};

} // namespace

std::vector<int16_t> Horn() {
    const double length = 0.6;
    std::vector<double> mix(Frames(length));
    LowPass tone(0.35);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = Seconds(i);
        const double notes = Harmonics(kTwoPi * 415.3 * t, 10, 1.0) + Harmonics(kTwoPi * 523.25 * t, 10, 1.0);
        mix[i] = tone(notes) * AttackRelease(t, 0.015, 0.08, length);
    }
    return ToSamples(mix);
}

std::vector<int16_t> EngineLoop() {
    // Every periodic part repeats a whole number of times a second, and the noise's start and end
    // are cross-faded, so the second loops without a seam.
    const std::size_t frames = Frames(1.0);
    const std::size_t fade = Frames(0.1);
    Noise noise(0x5eed1e55u);
    LowPass rumble(0.04);
    std::vector<double> hiss(frames + fade);
    for (double& value : hiss)
        value = rumble(noise.Next());
    std::vector<double> mix(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        const double firing = 0.6 + 0.4 * std::sin(kTwoPi * 25.0 * t); // two cylinders' beat
        double air = hiss[i];
        if (i < fade)
            air = air * double(i) / double(fade) + hiss[frames + i] * (1.0 - double(i) / double(fade));
        mix[i] = Harmonics(kTwoPi * 50.0 * t, 12, 0.8) * firing + 6.0 * air;
    }
    return ToSamples(mix);
}

std::vector<int16_t> Coin() {
    const double length = 0.35;
    std::vector<double> mix(Frames(length));
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = Seconds(i);
        const bool second = t >= 0.07;
        const double hz = second ? 1318.5 : 987.77;
        const double since = second ? t - 0.07 : t;
        const double decay = std::exp(-since * (second ? 9.0 : 4.0));
        mix[i] = OddHarmonics(kTwoPi * hz * t, 3) * decay * std::min(1.0, since / 0.002) *
                 AttackRelease(t, 0.001, 0.02, length);
    }
    return ToSamples(mix);
}

std::vector<int16_t> Crash() {
    const double length = 0.9;
    std::vector<double> mix(Frames(length));
    Noise noise(0xc0ffee11u);
    LowPass body(0.3);
    LowPass debris(0.6);
    const std::array<double, 4> ring{1231.0, 1867.0, 2653.0, 3309.0};
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = Seconds(i);
        const double burst = 3.0 * body(noise.Next()) * std::exp(-t * 5.0);
        const double late = t >= 0.12 ? debris(noise.Next()) * 1.5 * std::exp(-(t - 0.12) * 9.0) : 0.0;
        // The thump drops from 90 Hz towards 40 Hz.
        const double thumpPhase = kTwoPi * (40.0 * t + 50.0 / 12.0 * (1.0 - std::exp(-t * 12.0)));
        const double thump = std::sin(thumpPhase) * std::exp(-t * 8.0) * 1.2;
        double metal = 0.0;
        for (std::size_t k = 0; k < ring.size(); ++k)
            metal += std::sin(kTwoPi * ring[k] * t) * std::exp(-t * (6.0 + 1.5 * double(k))) * 0.12;
        mix[i] = (burst + late + thump + metal) * std::min(1.0, t / 0.002);
    }
    return ToSamples(mix);
}

std::vector<int16_t> Click() {
    const double length = 0.03;
    std::vector<double> mix(Frames(length));
    Noise noise(0x00c11c4u);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = Seconds(i);
        mix[i] = (std::sin(kTwoPi * 2200.0 * t) + 0.2 * noise.Next()) * std::exp(-t * 220.0);
    }
    return ToSamples(mix);
}

std::vector<int16_t> MusicLoop() {
    constexpr double kBeat = 0.5; // 120 beats a minute
    constexpr int kBars = 4;
    LoopBuffer loop(Frames(kBars * 4 * kBeat));
    // C, G, A minor, F: the root for the bass and the chord for the pad and the arpeggio.
    const std::array<int, kBars> roots{36, 43, 45, 41};
    const std::array<std::array<int, 3>, kBars> chords{
        {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}};
    Noise noise(0x6d75736bu);

    auto note = [&](double start, double length, auto&& voice) {
        const std::size_t first = Frames(start);
        for (std::size_t i = 0; i < Frames(length); ++i)
            loop.Add(first + i, voice(Seconds(i)));
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4 * kBeat;
        // The pad: the chord, soft and slow, held for the bar and fading into the next.
        for (int pitch : chords[std::size_t(bar)]) {
            const double hz = MidiHz(pitch);
            note(barStart, 4 * kBeat + 0.4, [hz](double t) {
                return 0.05 * Harmonics(kTwoPi * hz * t, 5, 1.6) *
                       AttackRelease(t, 0.25, 0.6, 4 * kBeat + 0.4);
            });
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double start = barStart + eighth * kBeat / 2;
            // The bass: the root on every eighth, an octave up on the off-beats.
            const double bassHz = MidiHz(roots[std::size_t(bar)] + (eighth % 2 ? 12 : 0));
            note(start, 0.24, [bassHz](double t) {
                return 0.28 * Harmonics(kTwoPi * bassHz * t, 4, 1.5) * std::exp(-t * 9.0) *
                       std::min(1.0, t / 0.004);
            });
            // The hi-hat on the off-beats.
            if (eighth % 2) {
                LowPass dull(0.5);
                note(start, 0.05, [&noise, dull](double t) mutable {
                    const double hiss = noise.Next();
                    return 0.08 * (hiss - dull(hiss)) * std::exp(-t * 70.0);
                });
            }
        }
        for (int beat = 0; beat < 4; ++beat) {
            const double start = barStart + beat * kBeat;
            // The kick on every beat: a falling sine.
            note(start, 0.3, [](double t) {
                const double phase = kTwoPi * (45.0 * t + 75.0 / 25.0 * (1.0 - std::exp(-t * 25.0)));
                return 0.5 * std::sin(phase) * std::exp(-t * 11.0);
            });
            // The snare on two and four.
            if (beat % 2) {
                LowPass body(0.45);
                note(start, 0.18, [&noise, body](double t) mutable {
                    return (0.12 * body(noise.Next()) + 0.08 * std::sin(kTwoPi * 185.0 * t)) *
                           std::exp(-t * 18.0);
                });
            }
        }
        // The arpeggio: the chord an octave up, in sixteenths, up and down.
        const std::array<int, 4> order{0, 1, 2, 1};
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const int pitch = chords[std::size_t(bar)][std::size_t(order[std::size_t(sixteenth % 4)])] + 12;
            const double hz = MidiHz(pitch);
            note(barStart + sixteenth * kBeat / 4, 0.2, [hz](double t) {
                return 0.07 * OddHarmonics(kTwoPi * hz * t, 3) * std::exp(-t * 14.0) *
                       std::min(1.0, t / 0.003);
            });
        }
    }
    return ToSamples(loop.Mix());
}

std::span<const MadeSound> GameSounds() {
    static const MadeSound sounds[] = {{"horn.wav", &Horn},   {"engine_loop.wav", &EngineLoop},
                                       {"coin.wav", &Coin},   {"crash.wav", &Crash},
                                       {"click.wav", &Click}, {"music_loop.wav", &MusicLoop}};
    return sounds;
}

} // namespace rl::synth
