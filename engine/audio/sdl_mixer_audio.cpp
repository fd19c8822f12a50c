#include "engine/audio/sdl_mixer_audio.h"

#include "engine/assets/content.h"
#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/imported_assets.h"
#include "engine/assets/import/importers.h"
#include "engine/audio/audio_events.h"
#include "engine/audio/headless_audio.h"
#include "engine/audio/resampler.h"
#include "engine/audio/stream_feeder.h"
#include "engine/core/errors.h"
#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

namespace rl {
namespace {

constexpr int kOutputRate = 48000;
// About 21 ms at 48 kHz: the latency of a sound started, and how often the effects run.
constexpr int kOutputChunkFrames = 1024;

bool g_deviceOpen = false;

std::string SdlError() {
    const char* error = SDL_GetError();
    return error && *error ? error : "no reason given";
}

} // namespace

// One mixer channel and the sound it plays. The fields the effect reads are written while the
// channel is halted (its effect unregistered); Mix_RegisterEffect and Mix_PlayChannel then take
// the mixer's lock, which the audio thread holds while it mixes, and so publish them. While it
// plays only the atomics change.
struct MixerChannel {
    // [SECTION] Read by the audio thread
    int index = 0;
    AudioEventQueue* events = nullptr;
    SampleView clip;            // a clip's samples, or
    SampleRing* ring = nullptr; // music's
    bool loop = false;
    uint32_t token = 0;
    std::atomic<float> gain{0.0f};
    std::atomic<double> step{1.0}; // clip frames per output frame
    std::atomic<bool> running{false};
    std::atomic<uint64_t> rendered{0};
    // [SECTION] The audio thread's own, set before the channel starts
    double position = 0.0;
    float lastGain = 0.0f;
    bool ended = false;
    // [SECTION] The main thread's
    SoundHandle owner;
    std::unique_ptr<StreamFeeder> feeder;
};

namespace {

// The effect: renders the channel's sound over the carrier's silence. On the audio thread.
void SDLCALL RenderChannel(int /*channel*/, void* stream, int length, void* data) {
    MixerChannel& channel = *static_cast<MixerChannel*>(data);
    const std::span<int16_t> out(static_cast<int16_t*>(stream), std::size_t(length) / sizeof(int16_t));
    const bool running = channel.running.load(std::memory_order_acquire);
    // A pause fades out over one buffer rather than click; then the sound holds its place.
    if (channel.ended || (!running && channel.lastGain == 0.0f)) {
        std::fill(out.begin(), out.end(), int16_t{0});
        return;
    }
    std::size_t written = 0;
    if (channel.ring)
        written = channel.ring->Read(out);
    else
        written = Resample(channel.clip, channel.loop ? PastTheEnd::Wrap : PastTheEnd::Silence,
                           channel.step.load(std::memory_order_relaxed), channel.position, out);
    std::fill(out.begin() + std::ptrdiff_t(written * 2), out.end(), int16_t{0});
    const float gain = running ? channel.gain.load(std::memory_order_relaxed) : 0.0f;
    ApplyGainRamp(out, channel.lastGain, gain);
    channel.lastGain = gain;
    channel.rendered.fetch_add(written, std::memory_order_relaxed);
    const bool over = channel.ring ? channel.ring->Drained() : !channel.loop && written < out.size() / 2;
    if (over) {
        channel.ended = true;
        channel.events->Push({channel.index, channel.token});
    }
}

// After the mix, on the audio thread: the meter.
void SDLCALL MeasurePeak(void* data, Uint8* stream, int length) {
    const std::span<const int16_t> mixed(reinterpret_cast<const int16_t*>(stream),
                                         std::size_t(length) / sizeof(int16_t));
    int peak = 0;
    for (int16_t sample : mixed)
        peak = std::max(peak, std::abs(int(sample)));
    static_cast<std::atomic<float>*>(data)->store(float(peak) / 32768.0f, std::memory_order_relaxed);
}

} // namespace

struct SdlMixerAudio::Device {
    std::array<MixerChannel, kChannels> channels;
    AudioEventQueue events;
    // What every channel plays: silence, looped, which the effect replaces with the sound.
    std::vector<uint8_t> carrierBytes = std::vector<uint8_t>(std::size_t(kOutputChunkFrames) * 4, 0);
    Mix_Chunk* carrier = nullptr;
    std::atomic<float> peak{0.0f};
    int rate = kOutputRate;
    uint32_t lastToken = 0;

    MixerChannel* FreeChannel() {
        for (MixerChannel& channel : channels)
            if (channel.owner.IsNull()) return &channel;
        return nullptr;
    }
};

SdlMixerAudio::SdlMixerAudio(World& world)
    : _world(world)
    , _device(std::make_unique<Device>()) {
    if (g_deviceOpen) throw InvalidOperationError("SdlMixerAudio: the audio device is open already.");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw AudioDeviceError("SDL's audio: " + SdlError());
    // S16 stereo at 48 kHz whatever the device takes: SDL converts, and the effects can rely on it.
    if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, 2, kOutputChunkFrames, nullptr, 0) != 0) {
        const std::string why = SdlError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioDeviceError("the audio device: " + why);
    }
    g_deviceOpen = true;
    Uint16 format = 0;
    int outputChannels = 0;
    Mix_QuerySpec(&_device->rate, &format, &outputChannels);
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_SetPostMix(&MeasurePeak, &_device->peak);
    _device->carrier = Mix_QuickLoad_RAW(_device->carrierBytes.data(), Uint32(_device->carrierBytes.size()));
    for (int index = 0; index < kChannels; ++index) {
        _device->channels[std::size_t(index)].index = index;
        _device->channels[std::size_t(index)].events = &_device->events;
    }
}

SdlMixerAudio::~SdlMixerAudio() {
    // Halting takes the mixer's lock and closing joins the audio thread: no effect runs after.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeChunk(_device->carrier);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
}

int SdlMixerAudio::OutputRate() const {
    return _device->rate;
}

uint64_t SdlMixerAudio::RenderedFrames(SoundHandle sound) const {
    const Voice* voice = Find(sound);
    if (!voice || voice->channel < 0) return 0;
    return _device->channels[std::size_t(voice->channel)].rendered.load(std::memory_order_relaxed);
}

float SdlMixerAudio::OutputPeak() const {
    return _device->peak.load(std::memory_order_relaxed);
}

std::size_t SdlMixerAudio::PendingEvents() const {
    return _device->events.Pending();
}

bool SdlMixerAudio::StartOutput(SoundHandle sound, Voice& voice, std::unique_ptr<MusicStream> stream) {
    MixerChannel* channel = _device->FreeChannel();
    if (!channel) return false;
    channel->owner = sound;
    channel->token = ++_device->lastToken;
    channel->loop = voice.loop;
    channel->position = 0.0;
    channel->ended = false;
    channel->rendered.store(0, std::memory_order_relaxed);
    channel->clip = {};
    channel->ring = nullptr;
    voice.channel = channel->index;
    if (stream) {
        channel->feeder = std::make_unique<StreamFeeder>(std::move(stream), _device->rate, voice.loop,
                                                         std::size_t(_device->rate));
        channel->ring = &channel->feeder->Ring();
        try {
            channel->feeder->Fill();
        } catch (const ImportError& error) {
            log::Error(nullptr, "The music \"{}\" stops: {}", voice.clip, error.what());
        }
    } else {
        channel->clip = {voice.data->samples, voice.data->channels};
    }
    UpdateOutput(voice);
    channel->lastGain = GainOf(voice); // no fade in: the clip's own start is its attack
    if (!Mix_RegisterEffect(channel->index, &RenderChannel, nullptr, channel) ||
        Mix_PlayChannel(channel->index, _device->carrier, -1) < 0) {
        log::Error(nullptr, "The sound \"{}\" cannot start on the mixer: {}", voice.clip, SdlError());
        StopOutput(voice);
        return false;
    }
    return true;
}

void SdlMixerAudio::StopOutput(Voice& voice) {
    if (voice.channel < 0) return;
    MixerChannel& channel = _device->channels[std::size_t(voice.channel)];
    Mix_HaltChannel(channel.index);          // a playing channel's effect goes with it
    Mix_UnregisterAllEffects(channel.index); // one that never started
    channel.owner = {};
    channel.ring = nullptr;
    channel.clip = {};
    channel.feeder.reset();
    voice.channel = -1;
}

void SdlMixerAudio::UpdateOutput(const Voice& voice) {
    if (voice.channel < 0) return;
    MixerChannel& channel = _device->channels[std::size_t(voice.channel)];
    channel.gain.store(GainOf(voice), std::memory_order_relaxed);
    if (voice.data && voice.data->sampleRate > 0)
        channel.step.store(double(voice.pitch) * voice.data->sampleRate / _device->rate,
                           std::memory_order_relaxed);
    channel.running.store(voice.running, std::memory_order_release);
}

void SdlMixerAudio::RequestClip(SoundHandle sound, Voice& voice) {
    const std::string clip = voice.clip; // the voice may go while this runs
    if (_unplayable.count(clip)) return EndVoice(sound);
    if (auto cached = _clips.find(clip); cached != _clips.end()) return StartClip(sound, cached->second);
    const Importer* importer = FindImporter(clip, TypeOf<Sound>());
    if (!importer) {
        GiveUpOn(clip, "it is not a sound file (.wav or .ogg)");
        return EndVoice(sound);
    }
    std::filesystem::path root;
    try {
        root = _world.GetContent().Root();
    } catch (const InvalidOperationError&) {
        GiveUpOn(clip, "the world has no content folder to read it from");
        return EndVoice(sound);
    }
    ClipLoad& load = _loading[clip];
    if (load.IsEmpty())
        load = _world.Loader().Load("sound:" + clip, [root, clip, decode = importer->decode] {
            // A path from code, unlike designer data's, has not been checked yet.
            if (std::string problem = ContentPathProblem(root, clip); !problem.empty())
                throw ImportError(problem);
            return std::static_pointer_cast<const SoundData>(decode(root, clip));
        });
    load.OnCompleted([this, sound, clip](const ClipLoad& done) { ClipLoaded(sound, clip, done); });
}

void SdlMixerAudio::ClipLoaded(SoundHandle sound, const std::string& clip, const ClipLoad& load) {
    if (!load.Succeeded()) {
        GiveUpOn(clip, load.Error());
        return EndVoice(sound);
    }
    _clips.emplace(clip, load.Result());
    StartClip(sound, load.Result());
}

void SdlMixerAudio::GiveUpOn(const std::string& clip, const std::string& why) {
    if (_unplayable.insert(clip).second)
        log::Error(nullptr, "{}", EscapeForDisplay("The sound " + Quoted(clip) + " cannot play: " + why));
}

void SdlMixerAudio::PumpOutput(World& /*world*/, bool frameEnd) {
    for (const SoundFinished& finished : _device->events.Drain()) {
        const MixerChannel& channel = _device->channels[std::size_t(finished.channel)];
        if (channel.token == finished.token) EndVoice(channel.owner);
    }
    std::erase_if(_loading, [](const auto& entry) { return entry.second.IsDone(); });
    if (!frameEnd) return;
    for (MixerChannel& channel : _device->channels) {
        if (!channel.feeder) continue;
        try {
            channel.feeder->Fill();
        } catch (const ImportError& error) {
            const Voice* voice = Find(channel.owner);
            log::Error(nullptr, "The music \"{}\" stops: {}", voice ? voice->clip : "", error.what());
        }
    }
}

std::unique_ptr<AudioSystem> OpenAudio(World& world) {
    try {
        return std::make_unique<SdlMixerAudio>(world);
    } catch (const AudioDeviceError& error) {
        log::Warning(nullptr, "No audio device could be opened ({}); the game plays without sound.",
                     error.what());
        return std::make_unique<HeadlessAudio>();
    }
}

} // namespace rl
