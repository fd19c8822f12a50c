#pragma once
// The level index kept in the key-value store under "NextLevelIndex". No state of its own: every
// read goes to the store, so any number of instances agree.
//
// A negative index would make every template lookup fail, so it is never stored, and a negative
// stored value (an edited or damaged store) reads as 0 with a warning.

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
};

} // namespace rl
