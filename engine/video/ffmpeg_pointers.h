#pragma once
// FFmpeg's objects held by unique_ptr, each freed by its own function. Only the .cpp files of
// engine/video and the tools that write clips include this: no other header may carry FFmpeg.

#include "engine/video/ffmpeg_library.h"

#include <memory>

namespace rl::ffmpeg {

struct CodecFree {
    void operator()(AVCodecContext* codec) const { Functions().avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { Functions().av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { Functions().av_packet_free(&packet); }
};
struct ScaleFree {
    void operator()(SwsContext* scale) const { Functions().sws_freeContext(scale); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;

} // namespace rl::ffmpeg
