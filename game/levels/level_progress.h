#pragma once
// How far the player has come: the 0-based index of the level being played now. It names the level
// the loader builds when the game scene loads and moves on by one when that level is passed. The
// number shown to the player is index + 1.

namespace rl {

class INextLevelIndexProvider {
public:
    virtual ~INextLevelIndexProvider() = default;
    virtual int NextLevelIndex() = 0;
};

class ILevelProgress : public INextLevelIndexProvider {
public:
    // The level being played was passed: move on to the next one.
    virtual void OnPassed() = 0;
    // Overwrites the index (developer shortcuts). A negative index is refused.
    virtual void SetNextLevelIndex(int levelIndex) = 0;
};

} // namespace rl
