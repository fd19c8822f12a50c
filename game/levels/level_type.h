#pragma once

namespace rl {

// Declared by each level template.
enum class LevelType : int { Normal = 0, Bonus = 1 };

} // namespace rl
