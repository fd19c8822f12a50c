/*
 * Turns drawn RGBA pictures into an encoded video file, one frame at a time. Building a Writer
 * checks the settings, opens the encoder and the output file and writes the container's header.
 * Each picture is then converted to the encoder's pixel format, sent to the encoder, and whatever
 * packets come back go to the container. Finish must come last, since it drains the encoder and
 * writes the trailer. Any failure leaves as an exception, and the owning pointers release what was
 * made up to then.
 */
#include "tools/video/clip_writer.h"

#include "engine/video/ffmpeg_pointers.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <stdexcept>
#include <vector>

namespace rl::tools {
namespace {

// Closes the file before freeing the context that points to it. After Finish, pb is already null,
// so only the context is left to free.
struct OutputFree {
    void operator()(AVFormatContext* format) const {
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

class Writer {
public:
    // The order matters: encoder options have to be set before avcodec_open2, the stream takes its
    // parameters from the opened encoder, and the header needs the stream. If a step throws, the
    // members made so far still free themselves.
    Writer(const std::filesystem::path& file, const ClipSettings& settings)
        : _file(file.generic_string())
        , _settings(settings) {
        if (settings.width <= 0 || settings.height <= 0 || settings.framesPerSecond <= 0 ||
            settings.frameCount < 0)
            Fail("a clip needs a size, a frame rate and a frame count above 0");
        const AVCodec* encoder = avcodec_find_encoder_by_name(settings.codec.c_str());
        if (!encoder) Fail("FFmpeg has no encoder " + settings.codec);

        AVFormatContext* made = nullptr;
        Check(avformat_alloc_output_context2(&made, nullptr, nullptr, _file.c_str()),
              "no container for its extension");
        _format.reset(made);
        // Same pictures, same bytes: no time of writing or random ids in the file.
        _format->flags |= AVFMT_FLAG_BITEXACT;
        _stream = avformat_new_stream(_format.get(), nullptr);
        if (!_stream) Fail("out of memory");

        _codec.reset(avcodec_alloc_context3(encoder));
        if (!_codec) Fail("out of memory");
        _codec->width = settings.width;
        _codec->height = settings.height;
        // One tick is one frame, so a frame's index serves as its timestamp: at 30 frames a
        // second, frame 45 is shown at 1.5 s.
        _codec->time_base = AVRational{1, settings.framesPerSecond};
        _codec->framerate = AVRational{settings.framesPerSecond, 1};
        _codec->pix_fmt = PixelsFor(*encoder);
        _codec->gop_size = settings.framesPerSecond; // a key frame a second
        // With one thread, the way a frame is divided up can't vary with the machine's number of
        // cores.
        _codec->thread_count = 1;
        _codec->flags |= AV_CODEC_FLAG_BITEXACT;
        if (settings.bitRate > 0) _codec->bit_rate = settings.bitRate;
        // mjpeg takes only full-range pixels.
        if (settings.codec == "mjpeg") _codec->color_range = AVCOL_RANGE_JPEG;
        // FFV1's third version checks each slice of a frame with a CRC, so that damage to a clip
        // is found when it is decoded.
        if (settings.codec == "ffv1") {
            _codec->level = 3;
            av_opt_set_int(_codec->priv_data, "slicecrc", 1, 0);
        }
        // Some containers keep the codec's headers once, in the file's header, rather than in the
        // key frames. The encoder has to know this before it opens.
        if (_format->oformat->flags & AVFMT_GLOBALHEADER) _codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(_codec.get(), encoder, nullptr), "the encoder does not open");
        Check(avcodec_parameters_from_context(_stream->codecpar, _codec.get()),
              "the stream cannot be set up");
        _stream->time_base = _codec->time_base;

        // Source and target sizes are equal, so this converts pixels without resizing.
        _scale.reset(sws_getContext(
            settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
            _codec->pix_fmt, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
        if (!_scale) Fail("no conversion from RGBA to the encoder's pixels");
        _frame.reset(av_frame_alloc());
        _packet.reset(av_packet_alloc());
        if (!_frame || !_packet) Fail("out of memory");
        // av_frame_get_buffer works out the planes from the format and size, so these come first.
        _frame->format = _codec->pix_fmt;
        _frame->width = settings.width;
        _frame->height = settings.height;
        _frame->color_range = _codec->color_range;
        Check(av_frame_get_buffer(_frame.get(), 0), "out of memory");

        Check(avio_open(&_format->pb, _file.c_str(), AVIO_FLAG_WRITE),
              "the file cannot be opened for writing");
        Check(avformat_write_header(_format.get(), nullptr), "the header cannot be written");
    }

    void Write(int index, std::span<const uint8_t> rgba) {
        // The encoder may still hold a reference to the last frame's buffer; this gives the frame
        // a fresh one in that case, so that the new picture doesn't overwrite it.
        Check(av_frame_make_writable(_frame.get()), "out of memory");
        const uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        // Bytes from one row to the next: 640 for a width of 160.
        const int strides[4] = {_settings.width * 4, 0, 0, 0};
        sws_scale(_scale.get(), planes, strides, 0, _settings.height, _frame->data, _frame->linesize);
        _frame->pts = index;
        Encode(_frame.get());
    }

    void Finish() {
        // A null frame tells the encoder that no more will come, so it gives out the packets it
        // was holding back.
        Encode(nullptr);
        Check(av_write_trailer(_format.get()), "the end of the file cannot be written");
        // Closing here lets a failure be reported, which the deleter can't do.
        Check(avio_closep(&_format->pb), "the file cannot be closed");
    }

private:
    // RGB when the encoder takes it (lossless codecs then give back every pixel as drawn), else
    // its first choice.
    static AVPixelFormat PixelsFor(const AVCodec& encoder) {
        // An encoder that lists no formats gets YUV 4:2:0; otherwise the list ends with
        // AV_PIX_FMT_NONE.
        if (!encoder.pix_fmts) return AV_PIX_FMT_YUV420P;
        for (const AVPixelFormat* format = encoder.pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
            if (*format == AV_PIX_FMT_BGR0) return *format;
        return encoder.pix_fmts[0];
    }

    // One frame may yield no packet or several, so this reads until the encoder wants more input
    // (EAGAIN) or, once drained, has ended (EOF).
    void Encode(const AVFrame* frame) {
        Check(avcodec_send_frame(_codec.get(), frame), "a frame does not encode");
        for (;;) {
            const int received = avcodec_receive_packet(_codec.get(), _packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            Check(received, "a frame does not encode");
            // Each frame lasts one tick of the frame rate, so that the file's duration takes in
            // the last frame too.
            if (_packet->duration <= 0) _packet->duration = 1;
            // Writing the header may change the stream's time base. With milliseconds there, frame
            // 1 at 30 frames a second moves from tick 1 to 33.
            av_packet_rescale_ts(_packet.get(), _codec->time_base, _stream->time_base);
            _packet->stream_index = _stream->index;
            // This takes over the packet's data and leaves it blank, ready for the next round.
            Check(av_interleaved_write_frame(_format.get(), _packet.get()), "a frame cannot be written");
        }
    }

    // FFmpeg reports errors as negative numbers; zero and above count as success.
    void Check(int result, const std::string& what) const {
        if (result >= 0) return;
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        Fail(what + " (" + text + ")");
    }

    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(_file + ": " + what); }

    std::string _file;
    ClipSettings _settings;
    std::unique_ptr<AVFormatContext, OutputFree> _format;
    AVStream* _stream = nullptr; // the format's
    ffmpeg::CodecPtr _codec;
    ffmpeg::ScalePtr _scale;
    ffmpeg::FramePtr _frame;
    ffmpeg::PacketPtr _packet;
};

} // namespace

void WriteClip(const std::filesystem::path& file, const ClipSettings& settings, const DrawFrame& draw) {
    // Made before the buffer, so that a negative size is refused before it is cast to size_t.
    Writer writer(file, settings);
    // One buffer serves all frames, so `draw` finds the previous picture in it, and zeros the
    // first time.
    std::vector<uint8_t> rgba(std::size_t(settings.width) * std::size_t(settings.height) * 4);
    for (int index = 0; index < settings.frameCount; ++index) {
        draw(index, rgba);
        writer.Write(index, rgba);
    }
    writer.Finish();
}

} // namespace rl::tools
