#include "engine/audio/audio_events.h"

#include <utility>

namespace rl {

// Room for a frame's worth of endings, so that the audio thread does not allocate while it holds
// the lock in an ordinary frame.
AudioEventQueue::AudioEventQueue() {
    _events.reserve(64);
}

void AudioEventQueue::Push(SoundFinished event) {
    const std::lock_guard lock(_mutex);
    _events.push_back(event);
}

std::vector<SoundFinished> AudioEventQueue::Drain() {
    std::vector<SoundFinished> drained;
    drained.reserve(64);
    const std::lock_guard lock(_mutex);
    std::swap(drained, _events);
    return drained;
}

std::size_t AudioEventQueue::Pending() const {
    const std::lock_guard lock(_mutex);
    return _events.size();
}

} // namespace rl
