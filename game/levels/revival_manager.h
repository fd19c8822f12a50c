#pragma once
// Where a player who lost is revived: the checkpoint saved for one level, kept across reloads of
// the game scene for the whole run. The level loader tells it which level is played, asks it for
// the checkpoint to start from and tells it when the race has started; a checkpoint is only good
// for the level it was saved on and for one start.

#include "game/levels/checkpoint_dump.h"

#include <optional>

namespace rl {

class RevivalManager {
public:
    int LevelIndex() const { return _levelIndex; }
    void SetLevelIndex(int levelIndex) { _levelIndex = levelIndex; }

    // Keeps `dump` as the checkpoint to restore on the next start of the level played now.
    void SaveCheckpoint(const CheckpointDump& dump) { _saved = Saved{_levelIndex, dump}; }
    // The checkpoint saved on the level played now, if any.
    bool TryReviveFromCheckpoint(CheckpointDump& dump) const {
        if (!_saved || _saved->levelIndex != _levelIndex) return false;
        dump = _saved->dump;
        return true;
    }
    // The race started: the checkpoint has been used (or passed over by a fresh start).
    void OnActivatedLevel() {
        if (_saved && _saved->levelIndex == _levelIndex) _saved.reset();
    }

private:
    struct Saved {
        int levelIndex = 0;
        CheckpointDump dump;
    };
    int _levelIndex = 0;
    std::optional<Saved> _saved;
};

} // namespace rl
