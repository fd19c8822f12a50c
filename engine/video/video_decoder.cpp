#include "engine/video/video_decoder.h"

#include "engine/assets/import/import_error.h"
#include "engine/core/log.h"
#include "engine/video/ffmpeg_pointers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace rl {
namespace {

const ffmpeg::Library& Ff() {
    return ffmpeg::Functions();
}

// The container a clip may come in: Matroska, and WebM, which is Matroska for VP8 and VP9. FFmpeg
// reads many more, some of which (playlists, concat lists) open the files or addresses they name,
// and some of which (MP4's) allocate what a damaged header asks for, gigabytes at a time.
constexpr const char* kContainers = "matroska,webm";
constexpr const char* kNotAClip =
    "expected a video file (Matroska or WebM), found one it cannot read: not a video, or damaged";
constexpr int64_t kMaxPixels = int64_t(kMaxVideoSide) * kMaxVideoSide;
// Bytes FFmpeg reads from memory at a time.
constexpr int kReadChunk = 64 * 1024;
// When neither the frame nor its stream says how long a frame lasts.
constexpr double kFallbackFrameSeconds = 1.0 / 30.0;
// The shortest a frame may last, so that a clip whose frames last nothing still takes time to play.
constexpr double kMinFrameSeconds = 1.0 / 1000.0;

std::string FfmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ff().av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void Fail(const std::string& what, int code) {
    throw ImportError(what + " (" + FfmpegText(code) + ")");
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

// FFmpeg's own messages go to the engine's log, as debug lines: ours say what failed and where.
void LogFfmpeg(void* context, int level, const char* format, va_list arguments) {
    if (level > Ff().av_log_get_level()) return;
    char line[1024];
    int printPrefix = 1;
    Ff().av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty()) log::Logger().debug("FFmpeg: {}", text);
}

void RouteFfmpegLog() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        Ff().av_log_set_level(AV_LOG_WARNING);
        Ff().av_log_set_callback(&LogFfmpeg);
    });
}

// The bytes as FFmpeg's input, read and sought like a file.
struct MemoryInput {
    VideoFileBytes file;
    int64_t position = 0;

    static int Read(void* opaque, uint8_t* buffer, int size) {
        auto& input = *static_cast<MemoryInput*>(opaque);
        const int64_t left = int64_t(input.file->size()) - input.position;
        if (left <= 0) return AVERROR_EOF;
        const int count = int(std::min<int64_t>(size, left));
        std::memcpy(buffer, input.file->data() + input.position, std::size_t(count));
        input.position += count;
        return count;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto& input = *static_cast<MemoryInput*>(opaque);
        const auto size = int64_t(input.file->size());
        int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = input.position + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0 || target > size) return AVERROR(EINVAL);
        input.position = target;
        return target;
    }
};

// An FFmpeg demuxer may try to open other files (a playlist's parts, a reference to external
// media); a clip gets none.
int RefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

struct IoFree {
    void operator()(AVIOContext* io) const {
        Ff().av_freep(&io->buffer);
        Ff().avio_context_free(&io);
    }
};
struct InputFree {
    void operator()(AVFormatContext* format) const { Ff().avformat_close_input(&format); }
};

template <class T>
T* Made(T* made) {
    if (!made) throw ImportError("out of memory opening the video");
    return made;
}

} // namespace

struct VideoDecoder::Stream {
    MemoryInput input;
    // Each goes before what it reads: the format before its input, the decoder before the format.
    std::unique_ptr<AVIOContext, IoFree> io;
    std::unique_ptr<AVFormatContext, InputFree> format;
    ffmpeg::CodecPtr codec;
    ffmpeg::PacketPtr packet{Made(Ff().av_packet_alloc())};
    ffmpeg::FramePtr current{Made(Ff().av_frame_alloc())};
    ffmpeg::FramePtr next{Made(Ff().av_frame_alloc())};
    ffmpeg::ScalePtr scale;

    int index = -1;
    AVRational timeBase{1, 1};
    double streamFrameSeconds = kFallbackFrameSeconds;
    int width = 0;
    int height = 0;
    double declaredDuration = 0.0;
    bool draining = false; // the demuxer is done; the decoder gives what it still holds

    int64_t firstTimestamp = AV_NOPTS_VALUE;
    bool hasCurrent = false;
    double currentTime = 0.0;
    double currentEnd = 0.0;
    bool hasNext = false;
    double nextTime = 0.0;
    double nextDuration = 0.0;

    explicit Stream(VideoFileBytes file) {
        input.file = std::move(file);
        if (input.file->empty()) throw ImportError("expected a video file, found an empty file");
        Open();
        if (!DecodeNext()) throw ImportError("expected a video whose stream holds frames, found none");
    }

    void Open() {
        auto* buffer = static_cast<uint8_t*>(Made(Ff().av_malloc(kReadChunk)));
        io.reset(Ff().avio_alloc_context(buffer, kReadChunk, 0, &input, &MemoryInput::Read, nullptr,
                                         &MemoryInput::Seek));
        if (!io) {
            Ff().av_free(buffer);
            throw ImportError("out of memory opening the video");
        }
        AVFormatContext* opening = Made(Ff().avformat_alloc_context());
        opening->pb = io.get();
        opening->io_open = &RefuseToOpen;
        opening->format_whitelist = Ff().av_strdup(kContainers);
        // Checksums the container has (Matroska's) are checked, and a mismatch is an error.
        opening->error_recognition |= AV_EF_CRCCHECK | AV_EF_EXPLODE;
        // On failure FFmpeg frees the context itself.
        if (const int failed = Ff().avformat_open_input(&opening, nullptr, nullptr, nullptr); failed < 0)
            Fail(kNotAClip, failed);
        format.reset(opening);
        FindStreamInfo();

        const AVCodec* decoder = nullptr;
        index = Ff().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index == AVERROR_STREAM_NOT_FOUND) throw ImportError("expected a video stream, found none");
        if (index < 0 || !decoder) {
            const AVCodecDescriptor* described =
                index >= 0 ? Ff().avcodec_descriptor_get(format->streams[index]->codecpar->codec_id)
                           : nullptr;
            throw ImportError(std::string("its video is in a format that cannot be decoded here (") +
                              (described ? described->name : "unknown") + ")");
        }
        for (unsigned other = 0; other < format->nb_streams; ++other)
            if (int(other) != index) format->streams[other]->discard = AVDISCARD_ALL;

        AVStream* stream = format->streams[index];
        width = stream->codecpar->width;
        height = stream->codecpar->height;
        if (width <= 0 || height <= 0 || width > kMaxVideoSide || height > kMaxVideoSide)
            throw ImportError("expected a picture of 1 to " + std::to_string(kMaxVideoSide) +
                              " pixels a side, found " + std::to_string(width) + "x" +
                              std::to_string(height));
        timeBase = stream->time_base;
        if (timeBase.num <= 0 || timeBase.den <= 0) throw ImportError("its video stream has no time base");
        const AVRational rate = Ff().av_guess_frame_rate(format.get(), stream, nullptr);
        if (rate.num > 0 && rate.den > 0)
            streamFrameSeconds = std::max(av_q2d(av_inv_q(rate)), kMinFrameSeconds);
        if (format->duration > 0) declaredDuration = double(format->duration) / AV_TIME_BASE;

        codec.reset(Made(Ff().avcodec_alloc_context3(decoder)));
        if (const int failed = Ff().avcodec_parameters_to_context(codec.get(), stream->codecpar); failed < 0)
            Fail("its video stream's settings cannot be read", failed);
        codec->pkt_timebase = timeBase;
        codec->max_pixels = kMaxPixels;
        // Everything but loading runs on the main thread: the decoder gets no threads of its own.
        codec->thread_count = 1;
        // A damaged frame is an error, not a picture patched up from its neighbours.
        codec->err_recognition |= AV_EF_CRCCHECK | AV_EF_EXPLODE;
        if (const int failed = Ff().avcodec_open2(codec.get(), decoder, nullptr); failed < 0)
            Fail(std::string("its video (") + decoder->name + ") cannot be decoded", failed);
    }

    // Reading the streams' settings decodes a few frames of each: with the same limits as the
    // clip's own decoder, so that a header asking for a huge picture is refused before it is made.
    void FindStreamInfo() {
        std::vector<AVDictionary*> options(format->nb_streams, nullptr);
        for (AVDictionary*& stream : options) {
            Ff().av_dict_set_int(&stream, "max_pixels", kMaxPixels, 0);
            Ff().av_dict_set_int(&stream, "threads", 1, 0);
        }
        const int failed = Ff().avformat_find_stream_info(format.get(), options.data());
        for (AVDictionary*& stream : options)
            Ff().av_dict_free(&stream);
        if (failed < 0) Fail("its streams cannot be read", failed);
    }

    // Seconds from the first frame at the frame's timestamp; one frame on from the previous when
    // it has none, and never before the previous frame.
    double TimeOf(const AVFrame& frame, double previousEnd) {
        const int64_t stamp = frame.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE) return previousEnd;
        if (firstTimestamp == AV_NOPTS_VALUE) firstTimestamp = stamp;
        const double time = (double(stamp) - double(firstTimestamp)) * av_q2d(timeBase);
        return std::isfinite(time) ? std::max(time, hasCurrent ? currentTime : 0.0) : previousEnd;
    }

    double DurationOf(const AVFrame& frame) const {
        const double given = double(frame.pkt_duration) * av_q2d(timeBase);
        return frame.pkt_duration > 0 && std::isfinite(given) ? std::max(given, kMinFrameSeconds)
                                                              : streamFrameSeconds;
    }

    // The frame after the current one into `next`; false at the end of the stream.
    bool DecodeNext() {
        const double previousEnd = hasCurrent ? currentEnd : 0.0;
        hasNext = false;
        for (;;) {
            const int received = Ff().avcodec_receive_frame(codec.get(), next.get());
            if (received == 0) break;
            if (received == AVERROR_EOF) {
                CheckWhole(previousEnd);
                return false;
            }
            if (received != AVERROR(EAGAIN))
                Fail("the frame after " + Seconds(previousEnd) + " does not decode", received);
            if (draining) return false;
            Feed(previousEnd);
        }
        if (next->width != width || next->height != height)
            throw ImportError("the frame at " + Seconds(previousEnd) + " is " + std::to_string(next->width) +
                              "x" + std::to_string(next->height) + ", not the clip's " +
                              std::to_string(width) + "x" + std::to_string(height));
        nextTime = TimeOf(*next, previousEnd);
        nextDuration = DurationOf(*next);
        hasNext = true;
        return true;
    }

    // One packet of the video stream to the decoder, or the end of the stream.
    void Feed(double previousEnd) {
        for (;;) {
            const int read = Ff().av_read_frame(format.get(), packet.get());
            if (read == AVERROR_EOF) {
                draining = true;
                Ff().avcodec_send_packet(codec.get(), nullptr);
                return;
            }
            if (read < 0) Fail("the file is damaged after " + Seconds(previousEnd), read);
            if (packet->stream_index != index) {
                Ff().av_packet_unref(packet.get());
                continue;
            }
            const int sent = Ff().avcodec_send_packet(codec.get(), packet.get());
            Ff().av_packet_unref(packet.get());
            if (sent < 0) Fail("the frame after " + Seconds(previousEnd) + " does not decode", sent);
            return;
        }
    }

    // A stream that stops well before the duration its header gives is a file cut short.
    void CheckWhole(double end) const {
        const double slack = hasCurrent ? currentEnd - currentTime : streamFrameSeconds;
        if (declaredDuration > 0.0 && end + slack < declaredDuration)
            throw ImportError("its frames stop at " + Seconds(end) + " of the " + Seconds(declaredDuration) +
                              " its header gives: the file is cut short or damaged");
    }

    void Advance() {
        std::swap(current, next);
        hasCurrent = true;
        currentTime = nextTime;
        currentEnd = nextTime + nextDuration;
        DecodeNext();
    }

    // Seeks back to the first frame. A file whose first frame a seek does not lead back to (no key
    // frame at its start, timestamps that jump) is opened afresh from its bytes instead.
    void Rewind() {
        if (SeekToStart()) return;
        codec.reset();
        format.reset();
        io.reset();
        input.position = 0;
        firstTimestamp = AV_NOPTS_VALUE;
        draining = false;
        hasCurrent = false;
        Open();
        if (!DecodeNext()) throw ImportError("its first frame does not decode a second time");
    }

    bool SeekToStart() {
        const int64_t start = firstTimestamp == AV_NOPTS_VALUE ? 0 : firstTimestamp;
        if (Ff().av_seek_frame(format.get(), index, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
        Ff().avcodec_flush_buffers(codec.get());
        draining = false;
        hasCurrent = false;
        try {
            return DecodeNext() && nextTime == 0.0;
        } catch (const ImportError&) {
            return false;
        }
    }

    void Convert(std::span<uint8_t> rgba) {
        if (!hasCurrent) throw ImportError("there is no frame to show yet");
        if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
            throw ImportError("a picture of " + std::to_string(rgba.size()) + " bytes for a frame of " +
                              std::to_string(width) + "x" + std::to_string(height));
        const auto pixels = AVPixelFormat(current->format);
        scale.reset(Ff().sws_getCachedContext(
            scale.release(), width, height, pixels, width, height, AV_PIX_FMT_RGBA,
            SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
        if (!scale) {
            const char* name = Ff().av_get_pix_fmt_name(pixels);
            throw ImportError(std::string("its pixels (") + (name ? name : "unknown") + ") cannot be shown");
        }
        uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {width * 4, 0, 0, 0};
        if (Ff().sws_scale(scale.get(), current->data, current->linesize, 0, height, planes, strides) !=
            height)
            throw ImportError("the frame at " + Seconds(currentTime) + " cannot be converted");
    }
};

VideoDecoder::VideoDecoder(VideoFileBytes file) {
    RouteFfmpegLog();
    _stream = std::make_unique<Stream>(std::move(file));
}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::Width() const {
    return _stream->width;
}

int VideoDecoder::Height() const {
    return _stream->height;
}

double VideoDecoder::DeclaredDuration() const {
    return _stream->declaredDuration;
}

std::optional<double> VideoDecoder::NextFrameTime() const {
    if (!_stream->hasNext) return std::nullopt;
    return _stream->nextTime;
}

void VideoDecoder::Advance() {
    _stream->Advance();
}

double VideoDecoder::CurrentFrameEnd() const {
    return _stream->hasCurrent ? _stream->currentEnd : 0.0;
}

void VideoDecoder::ConvertCurrent(std::span<uint8_t> rgba) {
    _stream->Convert(rgba);
}

void VideoDecoder::Rewind() {
    _stream->Rewind();
}

} // namespace rl
