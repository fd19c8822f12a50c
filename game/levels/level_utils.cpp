/*
 * Finds the template for a level index that may run past the end of the sequence. The next-level
 * lookup only asks its provider for the index and hands it to the by-index lookup, which wraps it.
 */
#include "game/levels/level_utils.h"

#include "engine/core/errors.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_sequence.h"

namespace rl::LevelUtils {

const AssetReference& GetNextLevelTemplate(const LevelSequence* levelSequence,
                                           INextLevelIndexProvider* nextLevelIndexProvider) {
    if (!levelSequence) throw ArgumentNullError("levelSequence");
    if (!nextLevelIndexProvider) throw ArgumentNullError("nextLevelIndexProvider");
    return GetLevelTemplate(levelSequence, nextLevelIndexProvider->NextLevelIndex());
}

const AssetReference& GetLevelTemplate(const LevelSequence* levelSequence, std::int64_t levelIndex) {
    if (!levelSequence) throw ArgumentNullError("levelSequence");
    // With 5 entries, index 4 gives the last one and index 5 the first again. The remainder keeps
    // a negative sign, so -1 reaches the indexer as -1.
    const std::int64_t count = levelSequence->Count();
    // With no entries the index goes to the indexer unchanged, which reports the empty sequence.
    return (*levelSequence)[count == 0 ? levelIndex : levelIndex % count];
}

} // namespace rl::LevelUtils
