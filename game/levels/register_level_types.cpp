#include "game/levels/register_level_types.h"

#include "game/levels/level_sequence.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/level_type.h"
#include "game/levels/prefs_level_progress.h"

namespace rl {

void RegisterLevelTypes() {
    DefineValueType<AssetReference>("AssetReference");
    DefineValueType<std::vector<AssetReference>>("AssetReference[]");
    DefineEnum<LevelType>("LevelType", {{"Normal", 0}, {"Bonus", 1}});
    DefineInterface<INextLevelIndexProvider>("INextLevelIndexProvider");
    DefineInterface<ILevelProgress>("ILevelProgress").Base<INextLevelIndexProvider>();
    DefineType<LevelSequence>("LevelSequence");
    DefineType<PrefsLevelProgress>("PrefsLevelProgress");
    DefineType<LevelTemplateCache>("LevelTemplateCache");
}

} // namespace rl
