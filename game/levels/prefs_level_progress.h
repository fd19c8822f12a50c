#pragma once
// The level index kept in the key-value store under "NextLevelIndex". No copy of it here: every
// read goes to the store, so any number of instances agree.
//
// A negative index would make every template lookup fail, so it is never stored, and a negative
// stored value (an edited or damaged store) reads as 0, with a warning the first time only: the
// index is read on every level event, and the game keeps one instance for the whole run (on the
// start-up scene's persistent root), so that is one warning per run.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/levels/level_progress.h"

namespace rl {

class PrefsLevelProgress final : public Component, public ILevelProgress {
public:
    static constexpr const char* kKey = "NextLevelIndex";

    int NextLevelIndex() override;
    void OnPassed() override;
    // Throws ArgumentOutOfRangeError ("levelIndex") for a negative index; nothing is written.
    void SetNextLevelIndex(int levelIndex) override;

    static void Reflect(TypeBuilder<PrefsLevelProgress>& t) {
        t.Base<Component>().Implements<ILevelProgress>();
    }

private:
    void Write(int levelIndex);

    bool _warnedNegative = false;
};

} // namespace rl
