#pragma once
// The template of any level index: the sequence repeats from its first entry after its last,
// while the index (and the number shown) keeps counting.

#include "engine/assets/asset_reference.h"

#include <cstdint>

namespace rl {

class INextLevelIndexProvider;
class LevelSequence;

namespace LevelUtils {

const AssetReference& GetNextLevelTemplate(const LevelSequence* levelSequence,
                                           INextLevelIndexProvider* nextLevelIndexProvider);
// An empty sequence has no template: ArgumentOutOfRangeError ("index"). The index is wide so that
// a neighbour of a stored index (the level after it, to preload) is never an overflow.
const AssetReference& GetLevelTemplate(const LevelSequence* levelSequence, std::int64_t levelIndex);
// What the player sees for a level index; wide, as the largest stored index plays as number 2^31.
inline std::int64_t LevelNumber(int levelIndex) {
    return std::int64_t{levelIndex} + 1;
}

} // namespace LevelUtils
} // namespace rl
