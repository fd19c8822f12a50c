#pragma once
// Sounds from WAV (integer PCM of 8, 16, 24 or 32 bits, 32-bit float) and Ogg Vorbis files, as
// 16-bit samples, mono or stereo. A Sound is decoded whole once; Music keeps the file as it is and
// decodes it a chunk at a time while it plays, so a long track never sits in memory as samples.
// Every length and count in a file is checked against the bytes there are before it is used.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace rl {

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
// A decoded sound: about six minutes of 44.1 kHz stereo, 64 MiB of samples.
inline constexpr std::size_t kMaxSoundSamples = std::size_t(1) << 25;

struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved: left, right, left, ... for stereo

    std::size_t FrameCount() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// Throws ImportError when the bytes are not a readable WAV or Ogg Vorbis sound within the limits.
SoundData DecodeSound(std::span<const uint8_t> file);

using SharedFile = std::shared_ptr<const std::vector<uint8_t>>;

// An open piece of music, decoding from the file's bytes, which it shares.
class MusicStream {
public:
    // Throws ImportError when the file's header is not a WAV or Ogg Vorbis one it can play.
    static std::unique_ptr<MusicStream> Open(SharedFile file);
    virtual ~MusicStream() = default;

    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }

    // Decodes the next frames into `out`, interleaved: as many whole frames as fit, fewer only at
    // the end. Answers the number of frames, 0 once the music is over; throws ImportError where
    // the file turns out to be corrupt.
    virtual std::size_t Read(std::span<int16_t> out) = 0;
    // Back to the first frame.
    virtual void Rewind() = 0;

protected:
    MusicStream(int sampleRate, int channels)
        : _sampleRate(sampleRate)
        , _channels(channels) {}

private:
    int _sampleRate;
    int _channels;
};

// What a Music asset holds: the file, and the shape of what it plays.
struct MusicData {
    SharedFile file;
    int sampleRate = 0;
    int channels = 0;
};

// Checks the header only (the rest is decoded while playing); throws ImportError.
MusicData OpenMusic(std::vector<uint8_t> file);

// Decodes the whole file a chunk at a time and keeps nothing: how --validate checks music, which
// may be longer than a Sound may be. Throws ImportError.
void CheckMusic(SharedFile file);

} // namespace rl
