#pragma once
// What the audio thread tells the main thread. SDL2_mixer calls our effects on its own thread,
// holding its lock; there they only render samples and, when a sound reaches its end, push an
// event here. The main thread drains the queue at the start and the end of each frame and acts on
// the events there: a voice is freed and its owner sees it ended only then, so no game code ever
// runs on the audio thread. A mutex guards the queue: the audio thread holds it only to append.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace rl {

struct SoundFinished {
    int channel = 0;
    uint32_t token = 0; // which start of the channel it was: an event outlived by a restart is stale
};

class AudioEventQueue {
public:
    AudioEventQueue();

    // The audio thread.
    void Push(SoundFinished event);

    // The main thread: the events pushed since the last drain, oldest first.
    std::vector<SoundFinished> Drain();
    // Pushed and not drained yet.
    std::size_t Pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<SoundFinished> _events;
};

} // namespace rl
