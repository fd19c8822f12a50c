/*
 * Bounds-checked access to the ordered level templates.
 */
#include "game/levels/level_sequence.h"

#include "engine/core/errors.h"

namespace rl {

// Takes 64 bits so that a caller's index + 1 arrives unwrapped; with 5 templates, 4 is the last
// valid index and 5 throws.
const AssetReference& LevelSequence::operator[](std::int64_t index) const {
    if (index < 0 || index >= Count())
        throw ArgumentOutOfRangeError("index", Name() + ": /fields/_levelTemplates: level template index " +
                                                   std::to_string(index) + " is outside the sequence of " +
                                                   std::to_string(Count()) + " templates.");
    return _levelTemplates[static_cast<std::size_t>(index)];
}

} // namespace rl
