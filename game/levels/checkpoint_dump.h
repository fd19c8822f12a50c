#pragma once
// A checkpoint the player is revived at: which checkpoint trigger of the track, counted in the
// track's hierarchy order.

namespace rl {

struct CheckpointDump {
    int CheckpointIndex = 0;
};

} // namespace rl
