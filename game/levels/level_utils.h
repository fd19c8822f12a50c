#pragma once
// The template of any level index: the sequence repeats from its first entry after its last,
// while the index (and the number shown) keeps counting.

#include "engine/assets/asset_reference.h"

namespace rl {

class INextLevelIndexProvider;
class LevelSequence;

namespace LevelUtils {

const AssetReference& GetNextLevelTemplate(const LevelSequence* levelSequence,
                                           INextLevelIndexProvider* nextLevelIndexProvider);
// An empty sequence has no template: ArgumentOutOfRangeError ("index").
const AssetReference& GetLevelTemplate(const LevelSequence* levelSequence, int levelIndex);
// What the player sees for a level index.
inline int LevelNumber(int levelIndex) {
    return levelIndex + 1;
}

} // namespace LevelUtils
} // namespace rl
