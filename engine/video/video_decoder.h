#pragma once
// The first video stream of a file held in memory (Matroska or WebM), decoded with
// FFmpeg a frame at a time, so that a player decodes only as far as its clock has gone. FFmpeg
// stays behind this header: nothing of it reaches the modules that include it.
//
// Frame times are seconds from the first frame, which is at 0. The decoder keeps the frame after
// the one shown decoded ahead, so that the player knows when it is due and when the clip ends.
// It reads only its bytes: the file names no other file it could make it open. Any thread, one
// thread at a time (the loader's worker opens it, the main thread plays it). Every failure is an
// ImportError saying what is wrong with the file; the caller knows the file's name.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace rl {

// A picture of at most this many pixels a side: 64 MiB as RGBA. Tutorial clips are far smaller;
// the limit keeps a damaged or hostile header from asking for gigabytes.
inline constexpr int kMaxVideoSide = 4096;

using VideoFileBytes = std::shared_ptr<const std::vector<uint8_t>>;

class VideoDecoder {
public:
    // Reads the header and decodes the first frame. Throws ImportError for bytes that are not a
    // video it can decode, a picture of no pixels or larger than kMaxVideoSide a side, or a first
    // frame that does not decode.
    explicit VideoDecoder(VideoFileBytes file);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    // Seconds the file's header gives the clip, or 0 when it gives none.
    double DeclaredDuration() const;

    // When the frame after the current one is due; empty once the stream has no more.
    std::optional<double> NextFrameTime() const;
    // Makes that frame the current one and decodes the one after it. Only while NextFrameTime has
    // a value. Throws ImportError for a frame that does not decode, one of another size, or a
    // stream that stops well before the duration its header gives (a file cut short).
    void Advance();
    // When the current frame stops being shown: the clip's end once NextFrameTime is empty.
    double CurrentFrameEnd() const;
    // The current frame (after an Advance) into `rgba`, Width() * Height() * 4 bytes: red, green,
    // blue and alpha (opaque unless the clip has an alpha of its own), rows from the top. Throws
    // ImportError for pixels it cannot convert.
    void ConvertCurrent(std::span<uint8_t> rgba);
    // Back before the first frame: the next one is the first again. Throws ImportError.
    void Rewind();

private:
    struct Stream;
    std::unique_ptr<Stream> _stream;
};

} // namespace rl
