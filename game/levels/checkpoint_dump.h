#pragma once
// What a revival starts from: the level and the last checkpoint passed on it, the money earned in
// the lost attempt and the construction pieces collected by then. Kept in memory only, for one
// start of that level.

#include <vector>

namespace rl {

struct CheckpointDump {
    int LevelIndex = 0;
    int CheckpointIndex = 0;
    int Currency = 0;
    std::vector<int> ConstructionPiecesIndices;
};

} // namespace rl
