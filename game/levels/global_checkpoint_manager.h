#pragma once
// The checkpoint a revival starts from, kept across reloads of the game scene for the whole run
// (in the start-up composition) and in memory only: quitting forgets it. It is good for one start
// of its own level.

#include "game/levels/checkpoint_dump.h"

#include <optional>

namespace rl {

class GlobalCheckpointManager {
public:
    // Replaces any dump kept before.
    void NextTimeStartFromCheckpoint(CheckpointDump dump) { _dump = std::move(dump); }

    // The kept dump when it belongs to `levelIndex`; else false and an empty dump.
    bool TryGetCheckpointDump(int levelIndex, CheckpointDump& dump) const {
        if (!_dump || _dump->LevelIndex != levelIndex) {
            dump = CheckpointDump();
            return false;
        }
        dump = *_dump;
        return true;
    }

    // The level started: its dump has been used.
    void OnActivatedLevel(int levelIndex) {
        if (_dump && _dump->LevelIndex == levelIndex) _dump.reset();
    }

private:
    std::optional<CheckpointDump> _dump;
};

} // namespace rl
