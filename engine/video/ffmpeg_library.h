#pragma once
// FFmpeg's functions that clips are decoded with, found in its shared libraries when the first
// clip opens instead of linked into the program: a run that plays no clip never loads FFmpeg and
// the hundred libraries it needs (about 17 MB resident, and the time to load them at each launch).
// Only the .cpp files of engine/video and the tools that write clips include this, through
// ffmpeg_pointers.h.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace rl::ffmpeg {

#define RL_FFMPEG_FUNCTIONS(X)                                                                               \
    X(av_dict_free)                                                                                          \
    X(av_dict_set_int)                                                                                       \
    X(av_find_best_stream)                                                                                   \
    X(av_frame_alloc)                                                                                        \
    X(av_frame_free)                                                                                         \
    X(av_free)                                                                                               \
    X(av_freep)                                                                                              \
    X(av_get_pix_fmt_name)                                                                                   \
    X(av_guess_frame_rate)                                                                                   \
    X(av_log_format_line2)                                                                                   \
    X(av_log_get_level)                                                                                      \
    X(av_log_set_callback)                                                                                   \
    X(av_log_set_level)                                                                                      \
    X(av_malloc)                                                                                             \
    X(av_packet_alloc)                                                                                       \
    X(av_packet_free)                                                                                        \
    X(av_packet_unref)                                                                                       \
    X(av_read_frame)                                                                                         \
    X(av_seek_frame)                                                                                         \
    X(av_strdup)                                                                                             \
    X(av_strerror)                                                                                           \
    X(avcodec_alloc_context3)                                                                                \
    X(avcodec_descriptor_get)                                                                                \
    X(avcodec_flush_buffers)                                                                                 \
    X(avcodec_free_context)                                                                                  \
    X(avcodec_open2)                                                                                         \
    X(avcodec_parameters_to_context)                                                                         \
    X(avcodec_receive_frame)                                                                                 \
    X(avcodec_send_packet)                                                                                   \
    X(avformat_alloc_context)                                                                                \
    X(avformat_close_input)                                                                                  \
    X(avformat_find_stream_info)                                                                             \
    X(avformat_open_input)                                                                                   \
    X(avio_alloc_context)                                                                                    \
    X(avio_context_free)                                                                                     \
    X(sws_freeContext)                                                                                       \
    X(sws_getCachedContext)                                                                                  \
    X(sws_scale)

// Each of them, typed as FFmpeg's headers declare it.
struct Library {
#define RL_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    RL_FFMPEG_FUNCTIONS(RL_FFMPEG_POINTER)
#undef RL_FFMPEG_POINTER
};

// Loaded on the first call, from any thread (once), and kept for the run. Throws ImportError
// naming the library or function that is missing: FFmpeg of the major versions the game was built
// with must be installed (the Debian packages the build's -dev packages depend on).
const Library& Functions();

} // namespace rl::ffmpeg
