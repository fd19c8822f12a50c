/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit samples, either whole through DecodeSound
 * or a chunk at a time through a MusicStream. The first four bytes choose the path: "OggS" goes to
 * VorbisDecoder, which wraps stb_vorbis, and everything else is read as WAV. For WAV,
 * ReadWavLayout validates the chunks once and leaves a WavLayout, on which ConvertFrames relies
 * for each later read. Both paths pass CheckShape before any sample is produced, so later code may
 * divide by the channel count. The streams share ownership of the file's bytes and keep only a
 * position or decoder state of their own.
 */
#include "engine/assets/import/sound_import.h"

#include "engine/assets/import/file_bytes.h"

#define STB_VORBIS_HEADER_ONLY // the implementation is in libstb
#include <stb_vorbis.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace rl {
namespace {

// The rate is 64 bits wide so that an unsigned 32-bit rate from a file arrives here unchanged and
// is judged by its real value. Callers depend on the channel count being 1 or 2 afterwards, since
// they divide by it.
void CheckShape(int channels, int64_t sampleRate) {
    if (channels < 1 || channels > 2)
        throw ImportError("expected a mono or stereo sound, found " + std::to_string(channels) + " channels");
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        throw ImportError("expected a sample rate from " + std::to_string(kMinSampleRate) + " to " +
                          std::to_string(kMaxSampleRate) + " Hz, found " + std::to_string(sampleRate) +
                          " Hz");
}

// Counts samples over all channels, not frames: in stereo the limit of 33554432 samples is
// 16777216 frames. Only DecodeSound applies it; music has no such limit.
void CheckSoundLength(uint64_t samples) {
    if (samples > kMaxSoundSamples)
        throw ImportError("expected a sound of at most " + std::to_string(kMaxSoundSamples) +
                          " samples (play longer ones as Music, which streams), found " +
                          std::to_string(samples));
}

// Outside -1..1 clamped, NaN silent: decoders of hostile files produce any float at all.
int16_t FloatToSample(float value) {
    // NaN has to go first, because clamp would pass it through and lround has no defined result
    // for it. The scale is 32767 on both sides, so -1.0 becomes -32767 and 0.5 becomes 16384
    // (16383.5 rounded away from zero).
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// [SECTION] WAV

bool IsTag(FileBytes bytes, uint64_t at, const char (&tag)[5]) {
    // The array of 5 is four characters and the terminator, of which four are compared. A file too
    // short for the tag gives false instead of an error, so this can be asked of any input.
    return bytes.Holds(at, 4) && std::memcmp(bytes.Span(at, 4, "a tag").data(), tag, 4) == 0;
}

// What ConvertFrames needs to find any frame without parsing again. ReadFormat fills the sample
// fields and ReadWavLayout the last two; once ReadFormat has returned, frameBytes is not zero.
struct WavLayout {
    bool isFloat = false;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;
    std::size_t frameBytes = 0;
    std::size_t dataOffset = 0;
    std::size_t frames = 0;
};

// Reads the chunk body at `at` by fixed offsets: format at 0, channels at 2, rate at 4, frame size
// at 12, bits at 14. The layout is written only after the format, bit depth, channels and rate
// have been accepted.
void ReadFormat(FileBytes bytes, uint64_t at, uint64_t size, WavLayout& layout) {
    if (size < 16)
        throw ImportError("expected a fmt chunk of at least 16 bytes, found " + std::to_string(size));
    unsigned format = bytes.U16LE(at, "the sample format");
    const int channels = bytes.U16LE(at + 2, "the channel count");
    const int64_t rate = bytes.U32LE(at + 4, "the sample rate");
    const unsigned blockAlign = bytes.U16LE(at + 12, "the frame size");
    const unsigned bits = bytes.U16LE(at + 14, "the sample size");
    if (format == 0xFFFE) { // WAVE_FORMAT_EXTENSIBLE: the format is the first two bytes of its GUID
        // The GUID takes bytes 24 to 39 of the chunk, hence the 40. Its first two bytes then
        // replace the format, so the checks below treat both kinds of header alike.
        if (size < 40)
            throw ImportError("expected an extensible fmt chunk of at least 40 bytes, found " +
                              std::to_string(size));
        format = bytes.U16LE(at + 24, "the sample format");
    }
    if (format == 1) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            throw ImportError("expected integer samples of 8, 16, 24 or 32 bits, found " +
                              std::to_string(bits));
    } else if (format == 3) {
        // ReadSample looks at isFloat only for four-byte samples, so another float size let in
        // here would be decoded as integers.
        if (bits != 32) throw ImportError("expected float samples of 32 bits, found " + std::to_string(bits));
    } else {
        throw ImportError("expected integer (1) or float (3) samples, found the sample format " +
                          std::to_string(format));
    }
    // Must come before the narrowing of the rate to int and before frameBytes is computed from the
    // channels.
    CheckShape(channels, rate);
    layout.isFloat = format == 3;
    layout.channels = channels;
    layout.sampleRate = static_cast<int>(rate);
    layout.bytesPerSample = static_cast<int>(bits / 8);
    layout.frameBytes = std::size_t(channels) * layout.bytesPerSample;
    // Samples are read as tightly packed, so the file's own frame size has to agree: 16-bit stereo
    // needs 2 * 2 = 4, and 24-bit mono stored in 4-byte frames is refused because 3 is expected.
    if (blockAlign != layout.frameBytes)
        throw ImportError("expected frames of " + std::to_string(layout.frameBytes) + " bytes, found " +
                          std::to_string(blockAlign));
}

// Walks the chunks from byte 12, just after the RIFF header, skipping unknown ones, and returns at
// the first data chunk; whatever follows that chunk is not looked at.
WavLayout ReadWavLayout(FileBytes bytes) {
    if (!IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE"))
        throw ImportError("expected a WAV file (RIFF ... WAVE), found another signature");
    WavLayout layout;
    bool haveFormat = false;
    // Chunks follow one another, each padded to an even length; the RIFF size itself is often
    // wrong in files written while streaming, so the bytes there are decide where the end is.
    for (uint64_t at = 12; bytes.Holds(at, 8);) {
        // Held in 64 bits so that adding a size near 4 GiB to the position cannot wrap round.
        const uint64_t size = bytes.U32LE(at + 4, "a chunk size");
        const uint64_t body = at + 8;
        const bool isData = IsTag(bytes, at, "data");
        // The loop condition has already established that the 8 header bytes are there, so `body`
        // is at most the file size and the subtraction in the message cannot go below zero.
        if (!bytes.Holds(body, size))
            throw ImportError("expected a" + std::string(isData ? " data" : "") + " chunk of " +
                              std::to_string(size) + " bytes at byte " + std::to_string(body) + ", found " +
                              std::to_string(bytes.Size() - body) + " bytes before the end of the file");
        if (IsTag(bytes, at, "fmt ")) {
            if (haveFormat) throw ImportError("expected one fmt chunk, found a second one");
            ReadFormat(bytes, body, size, layout);
            haveFormat = true;
        } else if (isData) {
            // The data size can only be divided into frames once the format is known, so the order
            // of the two chunks matters.
            if (!haveFormat) throw ImportError("expected the fmt chunk before the data chunk");
            // An empty data chunk passes and gives 0 frames, a valid sound with no samples.
            if (size % layout.frameBytes)
                throw ImportError("expected whole frames of " + std::to_string(layout.frameBytes) +
                                  " bytes in the data chunk, found " + std::to_string(size) + " bytes");
            layout.dataOffset = static_cast<std::size_t>(body);
            layout.frames = static_cast<std::size_t>(size / layout.frameBytes);
            return layout;
        }
        // An odd size is followed by one padding byte: a body at 20 of 5 bytes puts the next chunk
        // at 20 + 5 + 1 = 26. Fewer than 8 bytes left at the end stop the loop without an error of
        // their own.
        at = body + size + (size & 1);
    }
    throw ImportError(haveFormat ? "expected a data chunk, found none" : "expected a fmt chunk, found none");
}

// Reads one little-endian sample of bytesPerSample bytes with no bounds check; ConvertFrames has
// taken the span beforehand. Wider integers keep their top 16 bits, without rounding.
int16_t ReadSample(const uint8_t* at, const WavLayout& layout) {
    switch (layout.bytesPerSample) {
    case 1:
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        return static_cast<int16_t>((int(at[0]) - 128) * 256);
    case 2:
        return static_cast<int16_t>(uint16_t(at[0] | at[1] << 8));
    case 3: // the top 16 bits
        return static_cast<int16_t>(uint16_t(at[1] | at[2] << 8));
    default:
        break;
    }
    const uint32_t word =
        uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    if (!layout.isFloat) return static_cast<int16_t>(uint16_t(word >> 16));
    return FloatToSample(std::bit_cast<float>(word));
}

// `out` holds frames * channels samples.
void ConvertFrames(FileBytes bytes, const WavLayout& layout, std::size_t firstFrame, std::size_t frames,
                   int16_t* out) {
    // One range check covers the whole run, which lets the loop step through raw pointers. Frame
    // 10 of 16-bit stereo starts at dataOffset + 40.
    std::span<const uint8_t> data =
        bytes.Span(layout.dataOffset + firstFrame * layout.frameBytes, frames * layout.frameBytes, "samples");
    for (std::size_t i = 0; i < frames * std::size_t(layout.channels); ++i)
        out[i] = ReadSample(data.data() + i * std::size_t(layout.bytesPerSample), layout);
}

// Its only changing state is the next frame to read, so going back to the start is just a reset to
// 0.
class WavStream final : public MusicStream {
public:
    WavStream(SharedFile file, const WavLayout& layout)
        : MusicStream(layout.sampleRate, layout.channels)
        , _file(std::move(file))
        , _layout(layout) {}

    std::size_t Read(std::span<int16_t> out) override {
        // Room is counted in whole frames: 9 samples of stereo space take 4 frames. `_next` never
        // passes the frame count, so the subtraction cannot wrap. A span too small for one frame
        // answers 0, just as the end does.
        const std::size_t frames = std::min(out.size() / std::size_t(Channels()), _layout.frames - _next);
        ConvertFrames(FileBytes(*_file), _layout, _next, frames, out.data());
        _next += frames;
        return frames;
    }
    void Rewind() override { _next = 0; }

private:
    SharedFile _file;
    WavLayout _layout;
    std::size_t _next = 0;
};

// [SECTION] Ogg Vorbis

// Everything the decoder allocates comes from this much memory of its own, so a hostile file
// cannot make it take more; ordinary files need about 100 KiB.
constexpr std::size_t kVorbisMemory = std::size_t(1) << 20;

// Each text completes a message that the caller has begun, such as "unreadable Ogg Vorbis file: ".
std::string VorbisErrorText(int error) {
    switch (error) {
    case VORBIS_outofmem:
        return "it needs more decoder memory than " + std::to_string(kVorbisMemory) + " bytes";
    case VORBIS_feature_not_supported:
        return "it uses floor type 0, which is not supported";
    case VORBIS_too_many_channels:
        return "it has too many channels";
    case VORBIS_unexpected_eof:
        return "the file ends early";
    case VORBIS_invalid_setup:
        return "its setup header is invalid or cut short";
    case VORBIS_invalid_stream:
        return "its stream is invalid";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
        return "its first page is not an Ogg page";
    case VORBIS_cant_find_last_page:
        return "its last page is missing (the file seems cut short)";
    default:
        return "decoder error " + std::to_string(error);
    }
}

// The first packets of the file's first stream, put together from its pages, until `count` are
// whole or the pages run out.
std::vector<std::vector<uint8_t>> FirstPackets(FileBytes bytes, std::size_t count) {
    // The last element is always the packet still being filled, so `count` whole packets means a
    // size of count + 1. A packet that runs over a page end simply goes on growing there.
    std::vector<std::vector<uint8_t>> packets(1);
    for (uint64_t page = 0; packets.size() <= count && bytes.Holds(page, 27);) {
        if (!IsTag(bytes, page, "OggS"))
            throw ImportError("expected an Ogg page at byte " + std::to_string(page));
        // A page header is 27 bytes, the last of them the number of segments, followed by one
        // length byte for each segment and then the segments themselves.
        const unsigned segments = bytes.U8(page + 26, "an Ogg page header");
        std::span<const uint8_t> lacing = bytes.Span(page + 27, segments, "an Ogg page header");
        uint64_t at = page + 27 + segments;
        for (uint8_t size : lacing) {
            std::span<const uint8_t> segment = bytes.Span(at, size, "an Ogg page");
            packets.back().insert(packets.back().end(), segment.begin(), segment.end());
            at += size;
            // A length of 255 means that the packet goes on, and a smaller one ends it: 600 bytes
            // are stored as 255, 255, 90, and 510 bytes as 255, 255, 0.
            if (size < 255) packets.emplace_back();
            // Leaves `at` in the middle of a page, which does no harm because the outer loop ends
            // on the same condition.
            if (packets.size() > count) break;
        }
        page = at;
    }
    packets.pop_back(); // the one being put together
    return packets;
}

// stb_vorbis takes the lengths in the comment header as they come, and writes where they say: a
// vendor or comment longer than the header, or more comments than it can hold, is refused here.
void CheckVorbisComments(std::span<const uint8_t> file) {
    const std::vector<std::vector<uint8_t>> packets = FirstPackets(FileBytes(file), 2);
    if (packets.size() < 2) throw ImportError("expected the Ogg Vorbis identification and comment headers");
    const FileBytes comments(packets[1], "the Ogg Vorbis comment header");
    if (comments.U8(0, "the comment header type") != 3)
        throw ImportError("expected the Ogg Vorbis comment header");
    // Skips the packet type byte and the six letters "vorbis".
    uint64_t at = 7;
    const uint64_t vendor = comments.U32LE(at, "the vendor length");
    // The span itself is not used; it is asked for so that a length reaching past the header
    // throws. The same goes for each comment below.
    comments.Span(at + 4, vendor, "the vendor");
    at += 4 + vendor;
    const uint64_t count = comments.U32LE(at, "the comment count");
    at += 4;
    // Each comment needs at least its 4-byte length, so 80 bytes left allow at most 20. The min
    // keeps the subtraction from wrapping when `at` lies beyond the end.
    if (count > (comments.Size() - std::min<uint64_t>(at, comments.Size())) / 4)
        throw ImportError("expected at most as many comments as the comment header holds, found " +
                          std::to_string(count));
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t length = comments.U32LE(at, "a comment length");
        comments.Span(at + 4, length, "a comment");
        at += 4 + length;
    }
}

// Owns a stb_vorbis decoder and the memory it works in, but not the file: the bytes given to the
// constructor must outlive it.
class VorbisDecoder {
public:
    explicit VorbisDecoder(std::span<const uint8_t> file)
        : _memory(new char[kVorbisMemory]) {
        // stb_vorbis takes the length as an int, so the size is checked before the casts below.
        if (file.size() > std::size_t(INT_MAX)) throw ImportError("expected an Ogg Vorbis file under 2 GiB");
        // Has to run before the open call, which already parses the comment header.
        CheckVorbisComments(file);
        stb_vorbis_alloc arena{_memory.get(), static_cast<int>(kVorbisMemory)};
        int error = 0;
        _vorbis = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, &arena);
        // A throw from the constructor skips the destructor, but the decoder's allocations lie in
        // `_memory`, which is released all the same.
        if (!_vorbis) throw ImportError("unreadable Ogg Vorbis file: " + VorbisErrorText(error));
        const stb_vorbis_info info = stb_vorbis_get_info(_vorbis);
        _channels = info.channels;
        _sampleRate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
        CheckShape(info.channels, info.sample_rate);
        // Found from the last page, which a cut-short file lacks.
        _frames = stb_vorbis_stream_length_in_samples(_vorbis);
        // Zero can mean an empty stream or a length that could not be found; only the decoder's
        // error tells them apart, and an empty stream is accepted.
        if (_frames == 0) {
            const int lengthError = stb_vorbis_get_error(_vorbis);
            if (lengthError != VORBIS__no_error)
                throw ImportError("unreadable Ogg Vorbis file: " + VorbisErrorText(lengthError));
        }
    }
    // Runs before the members are destroyed, so `_memory` still exists while the decoder is
    // closed.
    ~VorbisDecoder() { stb_vorbis_close(_vorbis); }
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    // As declared by the last page.
    std::size_t Frames() const { return _frames; }

    // Through floats, converted here: stb_vorbis's own conversion to 16 bits overflows integers on
    // the wild values a hostile file decodes to.
    std::size_t Read(std::span<int16_t> out) {
        // The room is in frames. Capping the samples at INT_MAX / 2 keeps room * _channels, passed
        // on as an int, in range; 8192 samples of stereo give 4096 frames.
        const int room =
            static_cast<int>(std::min<std::size_t>(out.size(), INT_MAX / 2) / std::size_t(_channels));
        if (room == 0) return 0;
        _floats.resize(std::size_t(room) * std::size_t(_channels));
        const int frames =
            stb_vorbis_get_samples_float_interleaved(_vorbis, _channels, _floats.data(), room * _channels);
        // Converts only the frames that were decoded; the rest of `_floats` and of `out` is not
        // meaningful.
        std::transform(_floats.begin(), _floats.begin() + std::ptrdiff_t(frames) * _channels, out.begin(),
                       FloatToSample);
        // No frames is either the end of the music or a failure, so the error is asked for before
        // 0 is answered as the end.
        if (frames == 0) {
            const int error = stb_vorbis_get_error(_vorbis);
            if (error != VORBIS__no_error)
                throw ImportError("undecodable Ogg Vorbis data after frame " + std::to_string(_read) + ": " +
                                  VorbisErrorText(error));
        }
        _read += std::size_t(frames);
        return std::size_t(frames);
    }
    void Rewind() {
        if (!stb_vorbis_seek_start(_vorbis))
            throw ImportError("the Ogg Vorbis stream cannot go back to its start");
        _read = 0;
    }

private:
    std::unique_ptr<char[]> _memory;
    stb_vorbis* _vorbis = nullptr;
    int _channels = 0;
    int _sampleRate = 0;
    std::size_t _frames = 0;
    // Frames decoded since the start or the last rewind, used only to say where decoding failed.
    std::size_t _read = 0;
    std::vector<float> _floats;
};

class VorbisStream final : public MusicStream {
public:
    // The base class is initialised first, so the decoder is asked for its rate and channels
    // before it is moved into the member.
    VorbisStream(SharedFile file, std::unique_ptr<VorbisDecoder> decoder)
        : MusicStream(decoder->SampleRate(), decoder->Channels())
        , _file(std::move(file))
        , _decoder(std::move(decoder)) {}

    std::size_t Read(std::span<int16_t> out) override { return _decoder->Read(out); }
    void Rewind() override { _decoder->Rewind(); }

private:
    // Declared before the decoder so that it is destroyed after it, and the bytes remain for as
    // long as the decoder points at them.
    SharedFile _file; // what the decoder reads
    std::unique_ptr<VorbisDecoder> _decoder;
};

bool IsOgg(std::span<const uint8_t> file) {
    return IsTag(FileBytes(file), 0, "OggS");
}

} // namespace

SoundData DecodeSound(std::span<const uint8_t> file) {
    SoundData sound;
    if (IsOgg(file)) {
        VorbisDecoder decoder(file);
        sound.sampleRate = decoder.SampleRate();
        sound.channels = decoder.Channels();
        // Refuses a file that declares too much before any of it is decoded.
        CheckSoundLength(uint64_t(decoder.Frames()) * uint64_t(sound.channels));
        // The declared length may lie: the limit holds for what is actually decoded too.
        std::vector<int16_t> chunk(std::size_t(4096) * std::size_t(sound.channels));
        // Read fills up to 4096 frames a time. The chunk is never empty, so 0 ends the loop only
        // at the end of the stream; corrupt data throws instead.
        while (std::size_t frames = decoder.Read(chunk)) {
            CheckSoundLength(sound.samples.size() + frames * std::size_t(sound.channels));
            sound.samples.insert(sound.samples.end(), chunk.begin(),
                                 chunk.begin() + std::ptrdiff_t(frames * std::size_t(sound.channels)));
        }
        return sound;
    }
    const FileBytes bytes(file);
    const WavLayout layout = ReadWavLayout(bytes);
    // Comes before the resize, so the header cannot ask for more memory than the limit allows.
    CheckSoundLength(uint64_t(layout.frames) * uint64_t(layout.channels));
    sound.sampleRate = layout.sampleRate;
    sound.channels = layout.channels;
    sound.samples.resize(layout.frames * std::size_t(layout.channels));
    ConvertFrames(bytes, layout, 0, layout.frames, sound.samples.data());
    return sound;
}

// The decoder is built on the vector that `file` points to. Moving the shared pointer afterwards
// leaves that vector where it is, so the decoder's view of it stays valid.
std::unique_ptr<MusicStream> MusicStream::Open(SharedFile file) {
    if (IsOgg(*file)) {
        auto decoder = std::make_unique<VorbisDecoder>(*file);
        return std::make_unique<VorbisStream>(std::move(file), std::move(decoder));
    }
    const WavLayout layout = ReadWavLayout(FileBytes(*file));
    return std::make_unique<WavStream>(std::move(file), layout);
}

MusicData OpenMusic(std::vector<uint8_t> file) {
    MusicData music;
    music.file = std::make_shared<const std::vector<uint8_t>>(std::move(file));
    // Opened only for its header checks and its shape, then dropped on return; the file itself
    // stays in the result for later streams to share.
    const std::unique_ptr<MusicStream> stream = MusicStream::Open(music.file);
    music.sampleRate = stream->SampleRate();
    music.channels = stream->Channels();
    return music;
}

// Reads to the end for the sake of the exceptions Read throws, overwriting the same chunk each
// time, so memory for samples stays the same however long the music is.
void CheckMusic(SharedFile file) {
    const std::unique_ptr<MusicStream> stream = MusicStream::Open(std::move(file));
    std::vector<int16_t> chunk(std::size_t(4096) * std::size_t(stream->Channels()));
    while (stream->Read(chunk) > 0) {
    }
}

} // namespace rl
