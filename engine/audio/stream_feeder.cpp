/*
 * Pulls decoded frames from a music stream, resamples them to stereo at the output rate and writes
 * them to the ring until it is full. Source frames wait in a pending buffer between passes, with a
 * fractional read position that carries over.
 */
#include "engine/audio/stream_feeder.h"

#include "engine/audio/resampler.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

constexpr std::size_t kChunkFrames = 4096;

} // namespace

StreamFeeder::StreamFeeder(std::unique_ptr<MusicStream> stream, int outputRate, bool loop,
                           std::size_t ringFrames)
    : _stream(std::move(stream))
    , _step(double(_stream->SampleRate()) / double(outputRate))
    , _loop(loop)
    , _ring(ringFrames)
    , _chunk(kChunkFrames * std::size_t(_stream->Channels()))
    , _resampled(kChunkFrames * 2) {}

void StreamFeeder::Fill() {
    try {
        while (!_over && _ring.Room() > 0) {
            const std::size_t room = std::min(_ring.Room(), kChunkFrames);
            const SampleView pending{_pending, _stream->Channels()};
            const std::size_t made = Resample(pending, _sourceOver ? PastTheEnd::Silence : PastTheEnd::Wait,
                                              _step, _position, std::span(_resampled).first(room * 2));
            if (made > 0) {
                _ring.Write(std::span(_resampled).first(made * 2));
                // Drops the whole frames already passed and keeps the fraction: a position of
                // 3763.2 erases 3763 frames and leaves 0.2. The minimum guards the erase when the
                // position lies beyond the buffer.
                const std::size_t used = std::min(static_cast<std::size_t>(_position), pending.Frames());
                _pending.erase(_pending.begin(),
                               _pending.begin() + std::ptrdiff_t(used * std::size_t(pending.channels)));
                _position -= double(used);
            } else if (_sourceOver || !DecodeMore()) {
                // The end takes two passes: the first failed decode only sets _sourceOver, so the
                // last pending frames are resampled against silence; once that makes nothing, the
                // ring is finished.
                if (_sourceOver) {
                    _over = true;
                    _ring.Finish();
                }
                _sourceOver = true;
            }
        }
    } catch (...) {
        // Later calls then return without touching the stream again.
        _over = true;
        _ring.Finish();
        throw;
    }
}

bool StreamFeeder::DecodeMore() {
    std::size_t frames = _stream->Read(_chunk);
    if (frames == 0 && _loop) {
        _stream->Rewind();
        frames = _stream->Read(_chunk); // still none: an empty track, which must not loop for ever
    }
    _pending.insert(_pending.end(), _chunk.begin(),
                    _chunk.begin() + std::ptrdiff_t(frames * std::size_t(_stream->Channels())));
    return frames > 0;
}

} // namespace rl
