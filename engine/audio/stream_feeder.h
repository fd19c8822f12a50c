#pragma once
// Music on its way to the audio thread: decoded from its stream and resampled to the output's rate
// here, on the main thread, into the ring the audio thread plays from. Decoding stays off the audio
// thread (a corrupt file throws, and decoders allocate), and the ring holds a second of music, so a
// frame that takes long does not starve the output.

#include "engine/assets/import/sound_import.h"
#include "engine/audio/sample_ring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rl {

class StreamFeeder {
public:
    StreamFeeder(std::unique_ptr<MusicStream> stream, int outputRate, bool loop, std::size_t ringFrames);

    SampleRing& Ring() { return _ring; }

    // Decodes until the ring is full or the music is over (then the ring is finished). Throws
    // ImportError where the file turns out to be corrupt, after finishing the ring, so that what
    // was decoded plays out and the sound ends.
    void Fill();

private:
    // Decodes the next chunk onto the pending frames; false once there is no more.
    bool DecodeMore();

    std::unique_ptr<MusicStream> _stream;
    double _step; // source frames per output frame
    bool _loop;
    SampleRing _ring;
    std::vector<int16_t> _pending; // decoded, interleaved as the stream is, not all played yet
    double _position = 0.0;        // in the pending frames
    bool _sourceOver = false;
    bool _over = false;
    std::vector<int16_t> _chunk;
    std::vector<int16_t> _resampled;
};

} // namespace rl
