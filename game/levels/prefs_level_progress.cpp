/*
 * Reads and advances the player's level index directly in the key-value store. Passing a level
 * reads through the same clamp as any other caller and writes back one more, so a stored -3 counts
 * as 0 and becomes 1.
 */
#include "game/levels/prefs_level_progress.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "platform/key_value_store.h"

#include <limits>

namespace rl {

int PrefsLevelProgress::NextLevelIndex() {
    // A store without the key gives 0, the first level.
    int stored = GetWorld().KeyValues().GetInt(kKey, 0);
    if (stored >= 0) return stored;
    // Clamped, where an index outside the level sequence is refused: a damaged store never blocks play.
    if (!_warnedNegative)
        log::Warning(this, "The stored level index {} is negative; playing from the first level.", stored);
    _warnedNegative = true;
    return 0;
}

void PrefsLevelProgress::OnPassed() {
    int current = NextLevelIndex();
    // Adding 1 to the largest int would overflow, which is undefined behaviour, so the index stays
    // where it is.
    if (current == std::numeric_limits<int>::max()) {
        log::Warning(this, "The level index is at its largest value and cannot move on.");
        return;
    }
    Write(current + 1);
}

void PrefsLevelProgress::SetNextLevelIndex(int levelIndex) {
    if (levelIndex < 0)
        throw ArgumentOutOfRangeError("levelIndex", "The level index cannot be negative (" +
                                                        std::to_string(levelIndex) + ").");
    Write(levelIndex);
}

void PrefsLevelProgress::Write(int levelIndex) {
    // A failed write is logged and not thrown, so callers carry on without learning of it.
    if (!GetWorld().KeyValues().SetInt(kKey, levelIndex))
        log::Error(this, "The level index {} could not be stored.", levelIndex);
}

} // namespace rl
